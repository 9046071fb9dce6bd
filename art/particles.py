"""Placeholder until written."""


def build(b):
    pass
