namespace gamelib {}
