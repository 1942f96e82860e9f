// PLACEHOLDER: the game's entry is being written.
