/* The web build's stb_vorbis: the desktop links Debian's prebuilt libstb instead. */
#include <stb_vorbis.h>
