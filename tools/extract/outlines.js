'use strict';
// State outlines, interstate borders, the national outline and its coast and border pieces,
// from the Census county file of us-atlas (its states share their arcs with the counties).
// Each border is simplified once, so neighbouring states keep identical vertices.
//
// Usage: node tools/extract/outlines.js
// Writes data/src/map/states.txt, borders.txt, coast.txt, nation.txt.

const fs = require('fs');
const path = require('path');
const C = require('./common');

const TOLERANCE_KM = 0.5;
const BORDER_NEAR_KM = 6;  // an exterior vertex this close to a land border line is a border

const topo = JSON.parse(fs.readFileSync(path.join(C.SOURCES.usAtlas, 'counties-10m.json')));
const arcs = C.DecodeArcs(topo);
const states = topo.objects.states.geometries.filter((g) => C.STATE_FIPS[g.id]);

const Arc = (i) => (i >= 0 ? arcs[i] : arcs[~i].slice().reverse());
const Abs = (i) => (i >= 0 ? i : ~i);
const Polys = (g) => (g.type === 'Polygon' ? [g.arcs] : g.arcs);

// Which states use each arc: one state = exterior, two = a border between them.
const users = new Map();
for (const g of states)
  for (const poly of Polys(g))
    for (const ring of poly)
      for (const a of ring) {
        const k = Abs(a);
        if (!users.has(k)) users.set(k, new Set());
        users.get(k).add(C.STATE_FIPS[g.id]);
      }
const ClassOf = (a) => [...users.get(Abs(a))].sort().join('|');

// Land borders with Canada and Mexico (Natural Earth), to tell them from the shore.
const landBorders = C.ReadPn2(path.join(C.SOURCES.naturalEarth,
                                        'ne_50m_admin_0_boundary_lines_land.pn2'))
                        .map((f) => f.points)
                        .filter((pts) => pts.some((p) => p[0] > -130 && p[0] < -60 &&
                                                        p[1] > 24 && p[1] < 50));
function NearLandBorder(p) {
  for (const line of landBorders)
    for (let i = 1; i < line.length; i++)
      if (C.PointSegmentKm(p, line[i - 1], line[i]) < BORDER_NEAR_KM) return true;
  return false;
}

// Runs of consecutive arcs with the same class form one chain; a chain is simplified as one
// line and the kept vertices are marked on the arcs, so every ring built from the arcs agrees.
const keep = arcs.map((a) => new Uint8Array(a.length));
const done = new Set();
const chains = [];  // {cls, kind, points} for the border and coast files

function ChainPoints(run) {
  const pts = [];
  for (const a of run) {
    const p = Arc(a);
    pts.push(...(pts.length ? p.slice(1) : p));
  }
  return pts;
}
// Marks kept points of a run from a mask over its concatenated points.
function MarkRun(run, mask) {
  let off = 0;
  run.forEach((a, n) => {
    const len = arcs[Abs(a)].length;
    for (let j = 0; j < len; j++) {
      const idx = off + j;
      if (!mask[idx]) continue;
      const pos = a >= 0 ? j : len - 1 - j;
      keep[Abs(a)][pos] = 1;
    }
    off += len - 1;
    if (n === run.length - 1) return;
  });
}
function SimplifyMask(pts, closed) {
  const simple = closed ? C.SimplifyRing(pts, TOLERANCE_KM) : C.Simplify(pts, TOLERANCE_KM);
  const mask = new Uint8Array(pts.length);
  let s = 0;
  for (let i = 0; i < pts.length && s < simple.length; i++)
    if (pts[i] === simple[s] || (pts[i][0] === simple[s][0] && pts[i][1] === simple[s][1])) {
      mask[i] = 1;
      s++;
    }
  return mask;
}

function KindsOfExterior(pts) {
  const near = pts.map(NearLandBorder);
  // Short flips (a river mouth, a sliver of shore) are smoothed into their neighbours.
  const kinds = near.map((b, i) => (b ? (pts[i][1] > 37 ? 'canada' : 'mexico') : 'shore'));
  for (let pass = 0; pass < 2; pass++)
    for (let i = 1; i < kinds.length - 1; i++) {
      let j = i;
      while (j < kinds.length - 1 && kinds[j] === kinds[i]) j++;
      if (j - i < 3 && kinds[i - 1] === kinds[j]) for (let k = i; k < j; k++) kinds[k] = kinds[j];
      i = j - 1;
    }
  return kinds;
}

for (const g of states)
  for (const poly of Polys(g))
    for (const ring of poly) {
      const cls = ring.map(ClassOf);
      let start = cls.findIndex((c, i) => c !== cls[(i + cls.length - 1) % cls.length]);
      const closed = start < 0;
      if (closed) start = 0;
      const order = ring.slice(start).concat(ring.slice(0, start));
      const ocls = cls.slice(start).concat(cls.slice(0, start));
      const runs = [];
      for (let i = 0; i < order.length; i++) {
        if (i === 0 || ocls[i] !== ocls[i - 1]) runs.push({cls: ocls[i], arcs: []});
        runs[runs.length - 1].arcs.push(order[i]);
      }
      for (const run of runs) {
        const key = run.arcs.map(Abs).sort((a, b) => a - b).join(',');
        if (done.has(key)) continue;
        done.add(key);
        const pts = ChainPoints(run.arcs);
        if (run.cls.includes('|')) {
          const mask = SimplifyMask(pts, false);
          MarkRun(run.arcs, mask);
          chains.push({cls: run.cls, kind: 'state', points: pts.filter((_, i) => mask[i])});
          continue;
        }
        // Exterior: split where the shore meets a land border, then simplify each piece.
        const kinds = KindsOfExterior(pts);
        const mask = new Uint8Array(pts.length);
        let from = 0;
        const pieces = [];
        for (let i = 1; i <= pts.length; i++)
          if (i === pts.length || kinds[i] !== kinds[from]) {
            const to = Math.min(i, pts.length - 1);
            pieces.push({kind: kinds[from], from, to});
            from = i;
          }
        const whole = closed && pieces.length === 1;
        for (const pc of pieces) {
          const sub = pts.slice(pc.from, pc.to + 1);
          const m = SimplifyMask(sub, whole);
          m.forEach((v, k) => { if (v) mask[pc.from + k] = 1; });
          mask[pc.from] = mask[pc.to] = 1;
          chains.push({cls: run.cls, kind: pc.kind, points: sub.filter((_, k) => m[k] || k === 0 ||
                                                                             k === sub.length - 1)});
        }
        MarkRun(run.arcs, mask);
      }
    }

// Rings from arcs with their kept points.
function RingPoints(ring) {
  const pts = [];
  for (const a of ring) {
    const k = Abs(a);
    const p = arcs[k], m = keep[k];
    const idx = [...p.keys()].filter((j) => m[j]);
    if (a < 0) idx.reverse();
    for (const j of idx) {
      const q = p[j];
      const last = pts[pts.length - 1];
      if (!last || last[0] !== q[0] || last[1] !== q[1]) pts.push(q);
    }
  }
  if (pts.length && (pts[0][0] !== pts[pts.length - 1][0] || pts[0][1] !== pts[pts.length - 1][1]))
    pts.push(pts[0]);
  return pts;
}

function Area(ring) {
  let s = 0;
  for (let i = 1; i < ring.length; i++)
    s += (ring[i - 1][0] * ring[i][1] - ring[i][0] * ring[i - 1][1]);
  return s / 2;
}

const header = [
  'source: us-atlas 3.0.1 (npm), counties-10m.json: US Census Bureau cartographic boundary files',
  '        2017, about 1:10 million; public domain (packaging ISC)',
  `simplified: Douglas-Peucker per shared border, tolerance ${TOLERANCE_KM} km; borders shared by`,
  '        two states keep identical vertices in both',
  'made by tools/extract/outlines.js',
];

const stateRecords = [];
for (const g of states.slice().sort((a, b) => C.STATE_FIPS[a.id] < C.STATE_FIPS[b.id] ? -1 : 1)) {
  const rings = [];
  for (const poly of Polys(g))
    poly.forEach((ring, n) => rings.push({ring: RingPoints(ring), hole: n > 0}));
  rings.sort((a, b) => Math.abs(Area(b.ring)) - Math.abs(Area(a.ring)));
  rings.forEach((r, n) => {
    if (r.ring.length < 4) return;
    stateRecords.push({
      attrs: {state: C.STATE_FIPS[g.id], name: g.properties.name.replace(/ /g, '_'), ring: n + 1,
              role: r.hole ? 'hole' : 'outer'},
      points: r.ring,
    });
  });
}
const outDir = path.join(C.SRC, 'map');
const st = C.WriteLines(path.join(outDir, 'states.txt'), [
  'State outlines of the 48 contiguous states and DC, one closed ring per record (first point',
  'repeated last); ring 1 is the largest; role=hole marks an inner ring.', ...header,
], stateRecords);

const borders = chains.filter((c) => c.kind === 'state').map((c) => {
  const [a, b] = c.cls.split('|');
  return {attrs: {kind: 'state', left: a, right: b}, points: c.points};
});
const bo = C.WriteLines(path.join(outDir, 'borders.txt'), [
  'Borders between two contiguous states (each border once; left/right name the two states).',
  ...header,
], borders);

const coast = chains.filter((c) => c.kind !== 'state').map((c) => ({
  attrs: {kind: c.kind, state: c.cls}, points: c.points,
}));
const co = C.WriteLines(path.join(outDir, 'coast.txt'), [
  'The national outline in pieces: kind=shore (sea coast, bays and the Great Lakes shore),',
  'kind=canada and kind=mexico (land borders); state= names the state the piece bounds.',
  `Land borders are told from shore by lying within ${BORDER_NEAR_KM} km of the Natural Earth`,
  '1:50m land boundary lines (marble-qt-data 4:22.12.3-1, public domain).', ...header,
], coast);

// The nation: closed rings of exterior arcs, contiguous part only.
const nation = topo.objects.nation.geometries[0];
const nationRecords = [];
for (const poly of Polys(nation))
  poly.forEach((ring, n) => {
    if (!ring.every((a) => users.has(Abs(a)))) return;
    const pts = RingPoints(ring);
    if (pts.length < 4) return;
    nationRecords.push({ring: pts, hole: n > 0});
  });
nationRecords.sort((a, b) => Math.abs(Area(b.ring)) - Math.abs(Area(a.ring)));
const na = C.WriteLines(path.join(outDir, 'nation.txt'), [
  'The contiguous United States as closed rings: ring 1 is the mainland, the rest are islands',
  '(role=hole would mark an inner ring). Same vertices as states.txt and coast.txt.', ...header,
], nationRecords.map((r, n) => ({attrs: {ring: n + 1, role: r.hole ? 'hole' : 'outer'},
                                 points: r.ring})));

console.log(`states.txt  ${st.records} rings, ${st.points} points`);
console.log(`borders.txt ${bo.records} borders, ${bo.points} points`);
console.log(`coast.txt   ${co.records} pieces, ${co.points} points (` +
            ['shore', 'canada', 'mexico'].map((k) => `${k} ${coast.filter((c) => c.attrs.kind === k)
                                                     .length}`).join(', ') + ')');
console.log(`nation.txt  ${na.records} rings, ${na.points} points`);
