#error "game and app code reach physics through runtime/physics, never Box2D directly"
