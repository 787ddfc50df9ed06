'use strict';
// Draws the extracted sources into a PNG for a person to look at (not used by the build).
// Usage: node tools/extract/preview.js OUT.png [lonW lonE latS latN] [width]
// Lines: state borders grey, US shore and borders black, foreign shores blue, lakes cyan,
// rivers light blue, time-zone lines red, highways orange, cities and junctions as dots.

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const C = require('./common');

const out = process.argv[2] || '/tmp/extract-preview.png';
const box = process.argv.length >= 7 ? process.argv.slice(3, 7).map(Number) : [-127, -65, 23, 51];
const width = Number(process.argv[7] || 1600);
const [w, e, s, n] = box;

// Albers equal-area conic, standard parallels 29.5 and 45.5, centred on the box.
const rad = Math.PI / 180;
const p1 = 29.5 * rad, p2 = 45.5 * rad, lon0 = ((w + e) / 2) * rad, lat0 = ((s + n) / 2) * rad;
const nn = (Math.sin(p1) + Math.sin(p2)) / 2;
const cc = Math.cos(p1) ** 2 + 2 * nn * Math.sin(p1);
const rho = (lat) => Math.sqrt(cc - 2 * nn * Math.sin(lat)) / nn;
const rho0 = rho(lat0);
function Project(p) {
  const r = rho(p[1] * rad), t = nn * (p[0] * rad - lon0);
  return [r * Math.sin(t), rho0 - r * Math.cos(t)];
}
const corners = [];
for (let i = 0; i <= 20; i++)
  for (const lat of [s, n]) corners.push(Project([w + ((e - w) * i) / 20, lat]));
const xs = corners.map((c) => c[0]), ys = corners.map((c) => c[1]);
const minX = Math.min(...xs), maxX = Math.max(...xs), maxY = Math.max(...ys), minY = Math.min(...ys);
const scale = width / (maxX - minX);
const height = Math.ceil((maxY - minY) * scale);
const img = Buffer.alloc(width * height * 3, 255);
const ToPx = (p) => { const [x, y] = Project(p); return [(x - minX) * scale, (maxY - y) * scale]; };

function Plot(x, y, col) {
  x = Math.round(x); y = Math.round(y);
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const o = (y * width + x) * 3;
  img[o] = col[0]; img[o + 1] = col[1]; img[o + 2] = col[2];
}
function Line(a, b, col) {
  const [x0, y0] = ToPx(a), [x1, y1] = ToPx(b);
  const steps = Math.max(1, Math.ceil(Math.hypot(x1 - x0, y1 - y0)));
  for (let i = 0; i <= steps; i++) Plot(x0 + ((x1 - x0) * i) / steps, y0 + ((y1 - y0) * i) / steps, col);
}
function Poly(points, col) { for (let i = 1; i < points.length; i++) Line(points[i - 1], points[i], col); }
function Dot(p, r, col) {
  const [x, y] = ToPx(p);
  for (let dy = -r; dy <= r; dy++) for (let dx = -r; dx <= r; dx++) if (dx * dx + dy * dy <= r * r) Plot(x + dx, y + dy, col);
}

const map = (f) => path.join(C.SRC, 'map', f);
const layers = [
  ['rivers.txt', [150, 190, 255]], ['lakes.txt', [0, 170, 200]], ['foreign.txt', [0, 0, 255]],
  ['borders.txt', [150, 150, 150]], ['coast.txt', [0, 0, 0]], ['timezones.txt', [230, 0, 0]],
];
for (const [f, col] of layers)
  if (fs.existsSync(map(f))) for (const r of C.ReadLines(map(f))) Poly(r.points, col);
const hwy = path.join(C.SRC, 'highway-points.csv');
if (fs.existsSync(hwy)) {
  const byRoute = new Map();
  for (const p of C.ReadCsv(hwy)) {
    if (!byRoute.has(p.route)) byRoute.set(p.route, {name: p.name, points: []});
    byRoute.get(p.route).points.push([Number(p.lon), Number(p.lat)]);
  }
  for (const r of byRoute.values()) Poly(r.points, r.name.endsWith('I') ? [255, 120, 0] : [190, 150, 0]);
}
const cities = path.join(C.SRC, 'cities.csv');
if (fs.existsSync(cities))
  for (const c of C.ReadCsv(cities)) {
    const p = [Number(c.lon), Number(c.lat)];
    if (Number(c.population) >= 100000 || c.capital === 'Y') Dot(p, 2, [0, 120, 0]);
  }

// PNG writer: 8-bit RGB, one filter byte per row.
const raw = Buffer.alloc((width * 3 + 1) * height);
for (let y = 0; y < height; y++) img.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
function Chunk(type, data) {
  const len = Buffer.alloc(4); len.writeUInt32BE(data.length);
  const td = Buffer.concat([Buffer.from(type), data]);
  const crc = Buffer.alloc(4); crc.writeUInt32BE(Crc(td) >>> 0);
  return Buffer.concat([len, td, crc]);
}
function Crc(buf) {
  let c = ~0;
  for (const b of buf) { c ^= b; for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1)); }
  return ~c;
}
const ihdr = Buffer.alloc(13);
ihdr.writeUInt32BE(width, 0); ihdr.writeUInt32BE(height, 4); ihdr[8] = 8; ihdr[9] = 2;
fs.writeFileSync(out, Buffer.concat([
  Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), Chunk('IHDR', ihdr),
  Chunk('IDAT', zlib.deflateSync(raw)), Chunk('IEND', Buffer.alloc(0)),
]));
console.log(`${out}: ${width}x${height}`);
