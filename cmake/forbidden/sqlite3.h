#error "game and app code reach stored data through runtime/storage, never SQLite directly"
