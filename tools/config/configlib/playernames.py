"""playerNames.json: the competitors' names, a few written in the players' own languages and the rest
made of a first name and a digging word. Seeded, so every run gives the same list."""
import random

from .jsonfile import json_bytes

FIRST = ["Ada", "Bruno", "Chen", "Dara", "Emil", "Fatima", "Goro", "Hana", "Ivan", "Jade", "Kofi", "Lena", "Malik", "Nora",
         "Omar", "Pia", "Quinn", "Rosa", "Sami", "Tove", "Uma", "Vik", "Wen", "Xavi", "Yuki", "Zora", "Ana", "Ben", "Cleo",
         "Dmitri", "Elif", "Finn", "Gaia", "Hugo", "Iris", "Jonas", "Kai", "Lior", "Mina", "Nils"]
SUFFIXES = ["Digs", "Mole", "Pick", "Stone", "Rock", "Deep", "Shovel", "Dust", "Core", "Quartz"]
SPECIALS = ["小明挖挖", "阿土", "深井冰", "地心小王子", "石头剪刀布", "ほりほり太郎", "もぐら姫", "두더지왕", "땅파기달인", "Кротик",
            "Глубина", "Minh Đào", "Nong Khun", "Putri Gali", "Abang Korek", "Léa Pioche", "Jürgen Tief", "Sofía Pala",
            "João Cava", "Мария", "ขุดดิน", "นักขุด", "Đại Ca Đào", "Siti Lombong"]
SEED = 7
SUFFIXES_PER_NAME = 5
MAX_NAMES = 230


def player_names():
    rng = random.Random(SEED)
    names = []
    for first in FIRST:
        for suffix in rng.sample(SUFFIXES, SUFFIXES_PER_NAME):
            names.append(first + suffix if rng.random() < 0.5 else "%s_%s" % (first, suffix))
    return list(dict.fromkeys(SPECIALS + names))[:MAX_NAMES]


def player_names_json():
    return json_bytes(player_names())
