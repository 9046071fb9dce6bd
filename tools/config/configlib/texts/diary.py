"""The diary pages ("file" gifts diary_01...diary_12): the notes of an old explorer who dug the same hole
long ago. The text goes into the map item unchanged, so it is English in every language for now."""

DIARY = [
 "Day 1. The old maps say the centre of the world is warm, and that nobody has ever knocked on its door. I bought a shovel today.",
 "Day 9. Clay, clay, clay. My boots weigh more than I do. A worm looked at me as if I were lost. Perhaps I am.",
 "Day 23. The gravel sings under the pick. I found a coin from a king nobody remembers. I kept it for luck.",
 "Day 40. The sandstone is full of old shells. The sea was here once. I wonder if it will come back to see me.",
 "Day 58. Limestone and fossils: a fish of stone smiled at me. I smiled back. Down here you take your friends where you find them.",
 "Day 77. Granite. My pick broke twice. I slept on a rock and dreamt of bread. The dream was better than the bread I have.",
 "Day 96. The cave flooded behind me. No way back now, only down. Strange: I feel lighter, not heavier.",
 "Day 120. Basalt, black as the inside of a hat. I talk to my lamp now. It listens better than most people.",
 "Day 151. Crystals everywhere, blue as the sky I have not seen in months. I understood why I came: to see what no one has seen.",
 "Day 188. The rock glows red and the air tastes of iron. My notes grow short. If you read this, you are following me.",
 "Day 230. The mantle moves like thick honey. I have decided to leave this diary for whoever digs after me.",
 "Last page. I could not reach the heart, friend. You can. Knock for me, and tell it an old digger said hello.",
]
