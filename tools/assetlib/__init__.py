"""The asset pipeline's building blocks: SVG drawing, rendering, packing and the file writers."""
