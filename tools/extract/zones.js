'use strict';
// Time-zone boundary lines across the contiguous states, traced along county lines: each
// county takes the zone geo-tz gives for its centroid, and the county borders between two
// zones make the boundary. Also writes, per boundary, one line running north to south with
// strictly falling latitude (the shape the map's zone lookup needs), with the Lake Michigan
// crossing bridged by hand-placed points down the middle of the lake.
//
// Usage: node tools/extract/zones.js
// Writes data/src/map/timezones.txt.

const fs = require('fs');
const path = require('path');
const C = require('./common');

const TOLERANCE_KM = 0.5;
const BAND_TOLERANCE_KM = 4;
// Points (lon, lat) that carry the Central/Eastern line from Green Bay, round the tip of the
// Door peninsula and down Lake Michigan to the Indiana shore, where no county line runs.
const LAKE_MICHIGAN_BRIDGE = [[-86.9, 45.45], [-86.65, 45.3], [-86.95, 44.5], [-87.05, 43.5],
                              [-87.0, 42.5], [-86.85, 41.9]];

const topo = JSON.parse(fs.readFileSync(path.join(C.SOURCES.usAtlas, 'counties-10m.json')));
const arcs = C.DecodeArcs(topo);
const Abs = (i) => (i >= 0 ? i : ~i);
const Polys = (g) => (g.type === 'Polygon' ? [g.arcs] : g.arcs);
const counties = topo.objects.counties.geometries.filter((g) => C.STATE_FIPS[g.id.slice(0, 2)]);

function RingPoints(ring) {
  const pts = [];
  for (const a of ring) {
    const p = a >= 0 ? arcs[a] : arcs[~a].slice().reverse();
    pts.push(...(pts.length ? p.slice(1) : p));
  }
  return pts;
}
function Centroid(ring) {
  let a = 0, x = 0, y = 0;
  for (let i = 1; i < ring.length; i++) {
    const [x0, y0] = ring[i - 1], [x1, y1] = ring[i];
    const f = x0 * y1 - x1 * y0;
    a += f; x += (x0 + x1) * f; y += (y0 + y1) * f;
  }
  return Math.abs(a) > 1e-12 ? [x / (3 * a), y / (3 * a)] : ring[0];
}

// Zone digit of every county.
const countyDigit = new Map();
const tally = {1: 0, 2: 0, 3: 0, 4: 0};
for (const g of counties) {
  const rings = Polys(g).map((p) => RingPoints(p[0]));
  rings.sort((r1, r2) => Math.abs(Centroid(r2)[0]) - Math.abs(Centroid(r1)[0]));
  let best = rings[0], bestN = 0;
  for (const r of rings) if (r.length > bestN) { bestN = r.length; best = r; }
  const c = Centroid(best);
  let digit = C.ZoneDigit(C.ZoneAt(c[1], c[0]));
  if (!digit) {
    // Centroid off the land (a hooked county): take the zone most of its vertices have.
    const votes = {};
    for (const p of best.filter((_, i) => i % 5 === 0)) {
      const d = C.ZoneDigit(C.ZoneAt(p[1], p[0]));
      if (d) votes[d] = (votes[d] || 0) + 1;
    }
    digit = Number(Object.keys(votes).sort((a, b) => votes[b] - votes[a])[0] || 0);
  }
  countyDigit.set(g.id, digit);
  tally[digit] = (tally[digit] || 0) + 1;
}

// Arcs between counties of different zones, grouped by boundary (1 = P|M, 2 = M|C, 3 = C|E).
const arcUsers = new Map();
for (const g of counties)
  for (const poly of Polys(g))
    for (const ring of poly)
      for (const a of ring) {
        const k = Abs(a);
        if (!arcUsers.has(k)) arcUsers.set(k, []);
        arcUsers.get(k).push(countyDigit.get(g.id));
      }
const byBoundary = {1: [], 2: [], 3: []};
for (const [k, ds] of arcUsers) {
  if (ds.length !== 2 || ds[0] === ds[1]) continue;
  const lo = Math.min(...ds), hi = Math.max(...ds);
  if (hi - lo !== 1) throw new Error(`arc ${k} joins zones ${lo} and ${hi}`);
  byBoundary[lo].push(k);
}

// Joins arcs end to end into the longest possible lines.
function Chain(arcList) {
  const key = (p) => `${p[0].toFixed(6)},${p[1].toFixed(6)}`;
  const ends = new Map();
  for (const k of arcList)
    for (const end of [0, 1]) {
      const p = end ? arcs[k][arcs[k].length - 1] : arcs[k][0];
      const kk = key(p);
      if (!ends.has(kk)) ends.set(kk, []);
      ends.get(kk).push(k);
    }
  const used = new Set();
  const lines = [];
  const Walk = (startKey, k) => {
    let pts = [];
    let at = startKey;
    while (k !== undefined && !used.has(k)) {
      used.add(k);
      let p = arcs[k];
      if (key(p[0]) !== at) p = p.slice().reverse();
      pts = pts.concat(pts.length ? p.slice(1) : p);
      at = key(p[p.length - 1]);
      const next = ends.get(at).filter((j) => !used.has(j));
      k = ends.get(at).length === 2 ? next[0] : undefined;
    }
    return pts;
  };
  // Start at nodes that are not plain joints, then pick up any closed loops.
  for (const [kk, list] of ends)
    if (list.length !== 2) for (const k of list) if (!used.has(k)) lines.push(Walk(kk, k));
  for (const k of arcList) if (!used.has(k)) lines.push(Walk(key(arcs[k][0]), k));
  return lines.map((l) => (l[0][1] >= l[l.length - 1][1] ? l : l.slice().reverse()));
}

const records = [];
const bands = [];
const names = {1: 'Pacific|Mountain', 2: 'Mountain|Central', 3: 'Central|Eastern'};
for (const b of [1, 2, 3]) {
  const lines = Chain(byBoundary[b]).sort((l1, l2) => l2[0][1] - l1[0][1]);
  for (const l of lines)
    records.push({attrs: {kind: 'trace', boundary: b, zones: names[b]},
                  points: C.Simplify(l, TOLERANCE_KM)});
  // One path north to south: the pieces in order of their north ends, joined straight.
  let pathPts = [];
  lines.forEach((l, i) => {
    if (b === 3 && i > 0 && pathPts[pathPts.length - 1][1] > 44.5 && l[0][1] < 42.5)
      pathPts = pathPts.concat(LAKE_MICHIGAN_BRIDGE);
    pathPts = pathPts.concat(l);
  });
  // Keep only points further south than all before them; overhangs are cut straight across.
  const mono = [];
  for (const p of pathPts) if (!mono.length || p[1] < mono[mono.length - 1][1] - 1e-6) mono.push(p);
  const simple = C.Simplify(mono, BAND_TOLERANCE_KM);
  bands.push({b, points: simple, pieces: lines.length});
}
for (const {b, points} of bands)
  records.push({attrs: {kind: 'band', boundary: b, zones: names[b]}, points});

// How well the falling-latitude lines sort the counties, as a figure for the header.
function Band(p) {
  for (const {b, points} of bands) {
    let x;
    if (p[1] >= points[0][1]) x = points[0][0];
    else if (p[1] <= points[points.length - 1][1]) x = points[points.length - 1][0];
    else
      for (let i = 1; i < points.length; i++)
        if (p[1] <= points[i - 1][1] && p[1] >= points[i][1]) {
          const t = (points[i - 1][1] - p[1]) / (points[i - 1][1] - points[i][1]);
          x = points[i - 1][0] + t * (points[i][0] - points[i - 1][0]);
          break;
        }
    if (p[0] < x) return b;
  }
  return 4;
}
const wrong = [];
for (const g of counties) {
  const ring = RingPoints(Polys(g)[0][0]);
  const c = Centroid(ring);
  if (Band(c) !== countyDigit.get(g.id)) wrong.push(`${g.properties.name} ${g.id}`);
}

const out = C.WriteLines(path.join(C.SRC, 'map', 'timezones.txt'), [
  'Time-zone boundaries of the contiguous states, boundary=1 Pacific|Mountain, 2 Mountain|Central,',
  '3 Central|Eastern (zone digits 1 Pacific, 2 Mountain, 3 Central, 4 Eastern, west to east).',
  `kind=trace: the boundary along the county lines, Douglas-Peucker ${TOLERANCE_KM} km, pieces`,
  'running north to south. kind=band: one line per boundary with strictly falling latitude,',
  `overhangs cut across, Douglas-Peucker ${BAND_TOLERANCE_KM} km; the Central|Eastern band crosses`,
  'Lake Michigan on hand-placed points. The band lines put ' +
      `${counties.length - wrong.length} of ${counties.length} county centroids in their zone.`,
  `counties per zone: Pacific ${tally[1]}, Mountain ${tally[2]}, Central ${tally[3]}, ` +
      `Eastern ${tally[4]}`,
  'zone of a county: geo-tz 8.1.10 (npm) at the county centroid; data timezone-boundary-builder,',
  '        (c) OpenStreetMap contributors, ODbL 1.0',
  'county lines: us-atlas 3.0.1 counties-10m.json, US Census Bureau 2017, public domain',
  'made by tools/extract/zones.js',
], records);
console.log(`timezones.txt ${out.records} lines, ${out.points} points; bands ` +
            bands.map((x) => `${x.b}:${x.points.length}pts/${x.pieces}pieces`).join(' '));
console.log(`counties per zone ${JSON.stringify(tally)}; band misses ${wrong.length}: ` +
            wrong.slice(0, 40).join(', '));
