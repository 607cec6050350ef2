#error "game and app code reach the window, input and sound through runtime/, never SDL directly"
