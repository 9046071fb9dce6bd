"""Generator of the game's configuration files (assets/configs/): the map, the props, the texts and the
small lists, all from the tables in this package."""
