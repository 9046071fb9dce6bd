"""Collects everything the art modules describe, renders the SVG pictures in parallel, packs the
sheets and writes the files. Every output is written in sorted order from deterministic input."""
import hashlib
import json
import multiprocessing
import os

from . import pack, render

MANIFEST = '.pipeline-files'


def _render_job(svg_text):
    image = render.svg_to_image(svg_text)
    return image.tobytes(), image.size


class Builder:
    def __init__(self, out_dir, prune=True):
        self.out_dir = out_dir
        self.prune = prune
        self.files = {}       # relative path -> bytes
        self.pictures = {}    # relative path -> (svg text, quantize)
        self.sheets = {}      # relative plist path -> (frames {name: svg text}, quantize)
        self.images = {}      # relative path -> PIL image made directly (fonts, contact sheets)
        self._rendered = {}
        self.armatures = []   # (armature name, its sheets), for the load list
        self.sounds = []      # effect names, for the preload list

    # What the art modules call.
    def picture(self, folder, name, picture, quantize=False):
        self._claim(os.path.join(folder, name))
        self.pictures[os.path.join(folder, name)] = (picture.text(), quantize)

    def sheet(self, folder, plist_name, frames, quantize=False):
        """frames: {frame name: Picture}. Writes plist_name and its .png beside it."""
        rel = os.path.join(folder, plist_name)
        self._claim(rel)
        self._claim(rel[:-len('.plist')] + '.png')
        entry = self.sheets.setdefault(rel, ({}, quantize))
        for name, picture in frames.items():
            if name in entry[0]:
                raise ValueError('frame %s twice in %s' % (name, rel))
            entry[0][name] = picture.text()

    def file(self, rel, data):
        self._claim(rel)
        self.files[rel] = data if isinstance(data, bytes) else data.encode('utf-8')

    def json(self, rel, value):
        self.file(rel, json.dumps(value, indent=1, sort_keys=False, ensure_ascii=False) + '\n')

    def image(self, rel, image):
        self._claim(rel)
        self.images[rel] = image

    def _claim(self, rel):
        taken = set(self.files) | set(self.pictures) | set(self.images)
        for s in self.sheets:
            taken.add(s)
            taken.add(s[:-len('.plist')] + '.png')
        if rel in taken:
            raise ValueError('%s is made twice' % rel)

    # Rendering and writing.
    def _render_all(self, jobs):
        from PIL import Image
        texts = sorted(set(jobs))
        workers = min(len(texts), os.cpu_count() or 2, 16) or 1
        if workers > 1:
            with multiprocessing.get_context('fork').Pool(workers) as pool:
                results = pool.map(_render_job, texts, chunksize=4)
        else:
            results = [_render_job(t) for t in texts]
        for text, (data, size) in zip(texts, results):
            self._rendered[text] = Image.frombytes('RGBA', size, data)

    def finish(self):
        jobs = [svg for svg, _ in self.pictures.values()]
        for frames, _ in self.sheets.values():
            jobs.extend(frames.values())
        self._render_all(jobs)
        outputs = dict(self.files)
        for rel, (svg_text, quantize) in self.pictures.items():
            image = self._rendered[svg_text]
            outputs[rel] = render.png_bytes(render.quantize_4444(image) if quantize else image)
        for rel, image in self.images.items():
            outputs[rel] = render.png_bytes(image)
        for rel, (frames, quantize) in self.sheets.items():
            images = {name: self._rendered[text] for name, text in frames.items()}
            sheet, rects = pack.pack(images)
            png_rel = rel[:-len('.plist')] + '.png'
            outputs[png_rel] = render.png_bytes(render.quantize_4444(sheet) if quantize else sheet)
            outputs[rel] = pack.sheet_plist(os.path.basename(png_rel), rects).encode('utf-8')
        self._write(outputs)
        return outputs

    def _write(self, outputs):
        old = set()
        manifest = os.path.join(self.out_dir, MANIFEST)
        if self.prune and os.path.exists(manifest):
            with open(manifest, encoding='utf-8') as f:
                old = {line.split('  ', 1)[1] for line in f.read().splitlines() if '  ' in line}
        for rel in sorted(old - set(outputs)):
            path = os.path.join(self.out_dir, rel)
            if os.path.exists(path):
                os.remove(path)
        lines = []
        for rel in sorted(outputs):
            path = os.path.join(self.out_dir, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            data = outputs[rel]
            if not os.path.exists(path) or open(path, 'rb').read() != data:
                with open(path, 'wb') as f:
                    f.write(data)
            lines.append('%s  %s' % (hashlib.sha256(data).hexdigest(), rel))
        if not self.prune:
            return
        with open(manifest, 'w', encoding='utf-8') as f:
            f.write('\n'.join(lines) + '\n')
