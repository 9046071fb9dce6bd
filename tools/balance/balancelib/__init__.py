"""The balance report: figures of one bot game, the goals per kind of player, the Markdown."""
