"""Sound recipes for sox: soft, rounded, short effects and three loops. Every effect is made as a
WAV by sox from synthesised tones and noise (sox's noise is seeded with -R), faded in and out,
normalised to the same peak (-3 dBFS, so no clipping) and levelled to the loudness of the dig
strokes (the sound heard most), then encoded by oggenc with a fixed stream serial so that rebuilds
give the same bytes."""
import os
import subprocess
import tempfile

RATE = '44100'
PEAK = '-3'
# dB RMS that every effect is brought to: the level of the dig strokes. A louder effect is turned
# down; a quieter one is raised through sox's limiter, so that its peaks stay under PEAK.
LOUDNESS = -12.0

# name -> list of sox synth/effect argument lists; the parts are mixed.
# Dirt strokes: crunchy low thuds. Mineral strokes: bright clinks. Water: bubbly.
EFFECTS = {
    'attack_dirt_1': [['0.18', 'brownnoise', 'lowpass', '900', 'fade', 'q', '0.005', '0.18', '0.14'],
                      ['0.12', 'sine', '110-60', 'fade', 'q', '0.003', '0.12', '0.1']],
    'attack_dirt_2': [['0.2', 'brownnoise', 'lowpass', '700', 'fade', 'q', '0.005', '0.2', '0.16'],
                      ['0.14', 'sine', '95-55', 'fade', 'q', '0.003', '0.14', '0.12']],
    'attack_dirt_3': [['0.16', 'pinknoise', 'lowpass', '1100', 'fade', 'q', '0.004', '0.16', '0.13'],
                      ['0.1', 'sine', '130-70', 'fade', 'q', '0.003', '0.1', '0.08']],
    'attack_mineral_1': [['0.3', 'sine', '1760', 'fade', 'q', '0.002', '0.3', '0.28'],
                         ['0.3', 'sine', '2637', 'fade', 'q', '0.002', '0.2', '0.18', 'vol', '0.5']],
    'attack_mineral_2': [['0.28', 'sine', '1568', 'fade', 'q', '0.002', '0.28', '0.26'],
                         ['0.28', 'sine', '2349', 'fade', 'q', '0.002', '0.18', '0.16', 'vol', '0.5']],
    'attack_mineral_3': [['0.32', 'sine', '1976', 'fade', 'q', '0.002', '0.32', '0.3'],
                         ['0.32', 'sine', '2960', 'fade', 'q', '0.002', '0.2', '0.18', 'vol', '0.5']],
    'detonate': [['0.35', 'brownnoise', 'lowpass', '500', 'tremolo', '40', '60', 'fade', 'q', '0.01', '0.35', '0.2']],
    'ak47': [['0.3', 'pinknoise', 'lowpass', '1500', 'tremolo', '22', '90', 'fade', 'q', '0.005', '0.3', '0.15']],
    'bomb_explode': [['0.9', 'brownnoise', 'lowpass', '400', 'fade', 'q', '0.01', '0.9', '0.8'],
                     ['0.5', 'sine', '70-30', 'fade', 'q', '0.005', '0.5', '0.45']],
    'explode': [['1.2', 'brownnoise', 'lowpass', '350', 'fade', 'q', '0.01', '1.2', '1.1'],
                ['0.7', 'sine', '60-25', 'fade', 'q', '0.005', '0.7', '0.6']],
    'bomb_ready': [['0.12', 'sine', '880', 'fade', 'q', '0.005', '0.12', '0.05'],
                   ['0.3', 'sine', '1320', 'pad', '0.12', 'fade', 'q', '0.005', '0.42', '0.2']],
    'button': [['0.07', 'sine', '1200-900', 'fade', 'q', '0.003', '0.07', '0.05']],
    'collapse': [['0.45', 'brownnoise', 'lowpass', '600', 'fade', 'q', '0.01', '0.45', '0.35'],
                 ['0.3', 'sine', '90-40', 'fade', 'q', '0.005', '0.3', '0.25']],
    'debuff': [['0.4', 'triangle', '440-220', 'lowpass', '2000', 'fade', 'q', '0.01', '0.4', '0.2']],
    'diary': [['0.35', 'pinknoise', 'highpass', '2500', 'lowpass', '7000', 'fade', 'h', '0.05', '0.35', '0.2',
               'vol', '0.6']],
    'dropland': [['0.25', 'brownnoise', 'lowpass', '500', 'fade', 'q', '0.005', '0.25', '0.2'],
                 ['0.18', 'sine', '80-45', 'fade', 'q', '0.003', '0.18', '0.15']],
    'earth_crack': [['0.45', 'pinknoise', 'lowpass', '1800', 'tremolo', '30', '80', 'fade', 'q', '0.005', '0.45', '0.3']],
    'earth_shake': [['0.5', 'brownnoise', 'lowpass', '200', 'tremolo', '8', '70', 'fade', 'q', '0.05', '0.5', '0.25']],
    'itemAppear': [['0.1', 'sine', '784', 'fade', 'q', '0.005', '0.1', '0.05'],
                   ['0.22', 'sine', '1175', 'pad', '0.08', 'fade', 'q', '0.005', '0.3', '0.15']],
    'itemGet': [['0.1', 'sine', '1047', 'fade', 'q', '0.005', '0.1', '0.05'],
                ['0.12', 'sine', '1319', 'pad', '0.08', 'fade', 'q', '0.005', '0.2', '0.08'],
                ['0.22', 'sine', '1568', 'pad', '0.16', 'fade', 'q', '0.005', '0.38', '0.18']],
    'levelUp': [['0.1', 'triangle', '523', 'fade', 'q', '0.005', '0.1', '0.04'],
                ['0.1', 'triangle', '659', 'pad', '0.1', 'fade', 'q', '0.005', '0.2', '0.04'],
                ['0.25', 'triangle', '784', 'pad', '0.2', 'fade', 'q', '0.005', '0.45', '0.2']],
    'otherAppear': [['0.3', 'sine', '600-900', 'fade', 'q', '0.01', '0.3', '0.15']],
    'startPlay': [['0.35', 'sine', '392-784', 'fade', 'q', '0.01', '0.35', '0.15']],
    'titledown': [['0.3', 'brownnoise', 'lowpass', '800', 'fade', 'q', '0.005', '0.3', '0.25'],
                  ['0.25', 'sine', '150-70', 'fade', 'q', '0.003', '0.25', '0.2']],
    'water_click': [['0.12', 'sine', '500-1300', 'fade', 'q', '0.005', '0.12', '0.08']],
    'water_in': [['0.45', 'pinknoise', 'lowpass', '1200', 'fade', 'q', '0.02', '0.45', '0.3'],
                 ['0.2', 'sine', '300-900', 'pad', '0.05', 'fade', 'q', '0.005', '0.25', '0.1']],
    'water_out': [['0.4', 'pinknoise', 'lowpass', '1500', 'fade', 'q', '0.01', '0.4', '0.3'],
                  ['0.15', 'sine', '900-300', 'fade', 'q', '0.005', '0.15', '0.1']],
}


def _music_forest():
    """A light plucked loop: I-V-vi-IV arpeggios, 8 s at 120 bpm."""
    notes = {'C': 261.63, 'E': 329.63, 'G': 392.0, 'A': 440.0, 'B': 493.88, 'D': 293.66, 'F': 349.23,
             'c': 523.25, 'e': 659.25, 'g': 783.99}
    bars = ['CEGc', 'GBDg', 'ACEe', 'FACc']
    parts = []
    t = 0.0
    for bar in bars:
        for rep in range(2):
            for n in bar:
                parts.append(['0.25', 'pluck', '%.2f' % notes[n], 'fade', 'q', '0.002', '0.25', '0.2', 'pad',
                              '%.3f' % t])
                t += 0.25
    return parts, 8.0


def _music_swim():
    """Dreamy slow pads with a soft bubble, 8 s."""
    parts = [['8', 'sine', '220', 'tremolo', '0.25', '40', 'fade', 'q', '1', '8', '1'],
             ['8', 'sine', '330', 'tremolo', '0.5', '50', 'fade', 'q', '1', '8', '1', 'vol', '0.6'],
             ['8', 'sine', '277.18', 'tremolo', '0.125', '60', 'fade', 'q', '1', '8', '1', 'vol', '0.5']]
    for k in range(4):
        parts.append(['0.15', 'sine', '600-1200', 'fade', 'q', '0.01', '0.15', '0.1', 'vol', '0.3', 'pad',
                      '%.2f' % (1 + 2 * k)])
    return parts, 8.0


def _music_wind():
    """Rushing wind: filtered noise swelling twice, 6 s."""
    return [['6', 'pinknoise', 'lowpass', '900', 'tremolo', '0.333', '60'],
            ['6', 'brownnoise', 'lowpass', '300', 'vol', '0.5']], 6.0


MUSIC = {'forest': _music_forest, 'water_swim': _music_swim, 'bomb_wind': _music_wind}


def _sox(args):
    subprocess.run(['sox', '-R'] + args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _mix(parts, out, tmp, length=None):
    files = []
    for i, part in enumerate(parts):
        f = os.path.join(tmp, 'p%d.wav' % i)
        _sox(['-n', '-r', RATE, '-c', '1', '-b', '16', f, 'synth', part[0]] + part[1:])
        files.append(f)
    mixed = os.path.join(tmp, 'mix.wav')
    if len(files) > 1:
        _sox(['-m'] + files + [mixed])
    else:
        os.replace(files[0], mixed)
    tail = ['trim', '0', '%.3f' % length] if length else []
    _sox([mixed, '-r', RATE, '-c', '1', '-b', '16', out] + tail + ['gain', '-n', PEAK])


def _loop(parts, length, out, tmp):
    """A loop that joins without a click: the sound's tail is cross-faded into its head."""
    fade = 0.25
    body = os.path.join(tmp, 'body.wav')
    _mix(parts, body, tmp, length + fade)
    head = os.path.join(tmp, 'head.wav')
    tailf = os.path.join(tmp, 'tail.wav')
    mid = os.path.join(tmp, 'mid.wav')
    _sox([body, head, 'trim', '0', '%.3f' % fade, 'fade', 't', '%.3f' % fade, '0', '0'])
    _sox([body, tailf, 'trim', '%.3f' % length, '%.3f' % fade, 'fade', 't', '0', '%.3f' % fade, '%.3f' % fade])
    _sox(['-m', head, tailf, mid])
    rest = os.path.join(tmp, 'rest.wav')
    _sox([body, rest, 'trim', '%.3f' % fade, '%.3f' % (length - fade)])
    _sox([mid, rest, out, 'gain', '-n', PEAK])


def _rms_db(wav):
    stats = subprocess.run(['sox', wav, '-n', 'stats'], check=True, capture_output=True, text=True).stderr
    for line in stats.splitlines():
        if line.startswith('RMS lev dB'):
            return float(line.split()[-1])
    raise ValueError('sox printed no RMS level for %s' % wav)


def _level(wav, tmp):
    """Brings an effect to LOUDNESS (see there); returns the levelled file."""
    gain = LOUDNESS - _rms_db(wav)
    out = os.path.join(tmp, 'level.wav')
    if gain < 0:
        _sox([wav, out, 'gain', '%.2f' % gain])
    else:
        # The limiter keeps the raised peaks near full scale; the last step puts them back at PEAK.
        _sox([wav, out, 'gain', '-l', '%.2f' % (gain - float(PEAK)), 'gain', '-n', PEAK])
    return out


def _ogg(wav, tmp):
    out = os.path.join(tmp, 'out.ogg')
    subprocess.run(['oggenc', '-Q', '-q', '3', '--serial', '20240601', '-o', out, wav], check=True)
    with open(out, 'rb') as f:
        return f.read()


def build(b):
    with tempfile.TemporaryDirectory() as tmp:
        for name in sorted(EFFECTS):
            wav = os.path.join(tmp, name + '.wav')
            _mix(EFFECTS[name], wav, tmp)
            b.file('sounds/ogg/%s.ogg' % name, _ogg(_level(wav, tmp), tmp))
            b.sounds.append(name)
        for name in sorted(MUSIC):
            parts, length = MUSIC[name]()
            wav = os.path.join(tmp, name + '.wav')
            _loop(parts, length, wav, tmp)
            b.file('sounds/ogg/%s.ogg' % name, _ogg(wav, tmp))
