#!/bin/sh
# Saves a picture of level N (1-based) as the level screen shows it, after F frames (default 90):
#   tools/levels/shot.sh N OUT.png [F]
set -e
n=$1; out=$2; frames=${3:-90}
dir=$(mktemp -d)
bin=${QR_BIN:-build/levels-debug/app/quillrun}
"$bin" --headless --frames 1 --data-dir "$dir" --scene level >/dev/null 2>&1 || true
python3 -c "
import sqlite3, sys
c = sqlite3.connect('$dir/prefs.db')
c.execute('insert or replace into prefs values (?, 0, ?)', ('curlevel', $n - 1))
c.execute('insert or replace into prefs values (?, 2, ?)', ('redLineTutorial', 'true'))
c.commit()"
"$bin" --headless --frames "$frames" --data-dir "$dir" --scene level --screenshot "$out" >/dev/null 2>&1
rm -rf "$dir"
