'use strict';
// Lakes, rivers and the shores beyond the border, from Natural Earth 1:50m as packaged in
// marble-qt-data. Natural Earth carries no names in these files, so the lakes and rivers the
// map names are recognised by a probe point from the table below.
//
// Usage: node tools/extract/water.js   (after outlines.js, whose coast.txt it snaps to)
// Writes data/src/map/lakes.txt, rivers.txt, foreign.txt.

const path = require('path');
const C = require('./common');

const NE = (f) => C.ReadPn2(path.join(C.SOURCES.naturalEarth, f + '.pn2'));
// Everything the national picture can show, with a margin wide enough that every shore line
// cut here runs on past the picture's edges (so the water closes at the edge of any view).
const FRAME = {w: -136, e: -54, s: 17, n: 61};
const InFrame = (p) => p[0] > FRAME.w && p[0] < FRAME.e && p[1] > FRAME.s && p[1] < FRAME.n;

const LAKE_TOLERANCE_KM = 1.0;
const GREAT_LAKE_TOLERANCE_KM = 0.5;
const RIVER_TOLERANCE_KM = 1.0;
const COAST_TOLERANCE_KM = 1.0;
const MIN_LAKE_KM2 = 60;
const US_SIDE_KM = 3;   // a foreign coast vertex this close to the US shore belongs to the US
const SNAP_KM = 25;     // foreign pieces end on the nearest US vertex within this distance

// Probe points (lat, lon) that lie inside the named lake.
const LAKE_PROBES = [
  ['Lake Superior', 47.7, -87.5, 1], ['Lake Michigan', 43.5, -87.0, 1],
  ['Lake Huron', 44.8, -82.4, 1], ['Lake Erie', 42.2, -81.2, 1],
  ['Lake Ontario', 43.6, -77.8, 1], ['Lake St Clair', 42.45, -82.7, 1],
  ['Great Salt Lake', 41.1, -112.55, 0], ['Lake Okeechobee', 26.95, -80.83, 0],
  ['Lake Tahoe', 39.1, -120.04, 0], ['Lake of the Woods', 49.2, -94.8, 0],
  ['Lake Champlain', 44.55, -73.33, 0], ['Lake Pontchartrain', 30.18, -90.1, 0],
  ['Lake Mead', 36.1, -114.5, 0], ['Lake Powell', 37.1, -111.2, 0],
  ['Flathead Lake', 47.85, -114.1, 0], ['Yellowstone Lake', 44.42, -110.37, 0],
  ['Salton Sea', 33.3, -115.83, 0], ['Lake Sakakawea', 47.6, -102.3, 0],
  ['Lake Oahe', 45.1, -100.45, 0], ['Fort Peck Lake', 47.7, -106.6, 0],
  ['Red Lake', 48.05, -94.85, 0], ['Mille Lacs Lake', 46.25, -93.65, 0],
  ['Lake Winnebago', 44.0, -88.42, 0], ['Upper Klamath Lake', 42.4, -121.88, 0],
  ['Pyramid Lake', 40.0, -119.55, 0], ['Utah Lake', 40.2, -111.8, 0],
  ['Bear Lake', 41.95, -111.33, 0], ['Lake Winnipeg', 52.0, -97.5, 0],
  ['Lake Nipigon', 49.8, -88.6, 0], ['Lake Manitoba', 51.0, -98.8, 0],
  ['Lake Winnipegosis', 52.5, -100.0, 0], ['Lake Nipissing', 46.25, -79.8, 0],
  ['Lake Simcoe', 44.4, -79.35, 0], ['Rainy Lake', 48.6, -93.0, 0],
  ['Lake Sam Rayburn', 31.2, -94.15, 0], ['Toledo Bend Reservoir', 31.5, -93.75, 0],
  ['Kentucky Lake', 36.6, -88.1, 0], ['Lake Texoma', 33.85, -96.75, 0],
];
// Probe points near which a river line passes; the nearest line within 8 km takes the name.
const RIVER_PROBES = [
  ['Mississippi River', 38.63, -90.18], ['Mississippi River', 32.32, -90.9],
  ['Mississippi River', 44.95, -93.2], ['Missouri River', 39.1, -94.6],
  ['Missouri River', 46.8, -100.8], ['Missouri River', 47.5, -111.3],
  ['Ohio River', 38.25, -85.75], ['Ohio River', 39.1, -84.5], ['Ohio River', 40.45, -80.1],
  ['Colorado River', 36.05, -112.1], ['Colorado River', 39.06, -108.6],
  ['Rio Grande', 29.55, -104.4], ['Rio Grande', 35.1, -106.7], ['Columbia River', 45.7, -121.0],
  ['Columbia River', 46.25, -119.2], ['Snake River', 43.6, -116.9], ['Snake River', 42.6, -114.5],
  ['Arkansas River', 34.75, -92.27], ['Arkansas River', 37.7, -97.35],
  ['Red River', 33.9, -97.3], ['Platte River', 40.8, -98.5], ['Tennessee River', 35.05, -85.3],
  ['Tennessee River', 34.75, -87.0], ['Cumberland River', 36.17, -86.78],
  ['Hudson River', 42.65, -73.75], ['Susquehanna River', 40.25, -76.9],
  ['Potomac River', 39.3, -77.6], ['Sacramento River', 38.6, -121.5],
  ['Yellowstone River', 45.8, -108.5], ['Brazos River', 31.5, -97.1],
  ['Pecos River', 31.4, -103.5], ['Gila River', 32.9, -112.0],
  ['Connecticut River', 42.1, -72.6], ['Illinois River', 40.7, -89.6],
  ['Wabash River', 39.5, -87.4], ['Kansas River', 39.05, -95.7],
  ['Red River of the North', 46.87, -96.78], ['Alabama River', 32.4, -86.9],
  ['Savannah River', 32.5, -81.4], ['Willamette River', 45.0, -123.0],
  ['Canadian River', 35.5, -97.0], ['Green River', 40.5, -109.3],
];

function Area(ring) {
  let s = 0;
  for (let i = 1; i < ring.length; i++)
    s += (ring[i - 1][0] * ring[i][1] - ring[i][0] * ring[i - 1][1]);
  return s / 2;
}
function AreaKm2(ring) {
  const lat = ring.reduce((a, p) => a + p[1], 0) / ring.length;
  return Math.abs(Area(ring)) * C.KmPerDegLon(lat) * C.KM_PER_DEG_LAT;
}
function Inside(p, ring) {
  let c = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i], [xj, yj] = ring[j];
    if ((yi > p[1]) !== (yj > p[1]) && p[0] < ((xj - xi) * (p[1] - yi)) / (yj - yi) + xi) c = !c;
  }
  return c;
}
const Closed = (r) => (r[0][0] === r[r.length - 1][0] && r[0][1] === r[r.length - 1][1]
                           ? r : r.concat([r[0]]));

const header = [
  'source: Natural Earth 1:50m (public domain), read from the PN2 files of Debian',
  '        marble-qt-data 4:22.12.3-1, usr/share/marble/data/naturalearth/',
  'made by tools/extract/water.js',
];

// ---- Lakes
const lakeFeatures = NE('ne_50m_lakes');
const lakes = [];
for (const f of lakeFeatures) {
  const ring = Closed(f.points);
  if (!ring.some(InFrame)) continue;
  const km2 = AreaKm2(ring);
  const probe = LAKE_PROBES.find(([, lat, lon]) => f.flag !== 3 && Inside([lon, lat], ring));
  if (km2 < MIN_LAKE_KM2 && !probe) continue;
  const great = probe ? probe[3] : 0;
  const tol = great ? GREAT_LAKE_TOLERANCE_KM : LAKE_TOLERANCE_KM;
  lakes.push({
    ring, great, role: f.flag === 3 ? 'hole' : 'outer', id: f.parent !== undefined ? f.parent : f.id,
    name: probe ? probe[0] : '', km2, simple: C.SimplifyRing(ring, tol),
  });
}
lakes.sort((a, b) => b.great - a.great || b.km2 - a.km2);
const lakeOut = C.WriteLines(path.join(C.SRC, 'map', 'lakes.txt'), [
  `Lakes of at least ${MIN_LAKE_KM2} km2 inside the map frame, and every named one; one closed ring`,
  'per record. great=1 marks the Great Lakes (and Lake St Clair), whose shore the map draws as',
  'outline; role=hole is an island inside the lake with the same ne_id. name= is given where a',
  'probe point of tools/extract/water.js falls inside (Natural Earth files here carry no names).',
  `simplified: Douglas-Peucker, ${GREAT_LAKE_TOLERANCE_KM} km for the Great Lakes, ` +
      `${LAKE_TOLERANCE_KM} km for the others`,
  ...header,
], lakes.map((l) => ({
  attrs: {name: l.name ? l.name.replace(/ /g, '_') : '-', great: l.great, role: l.role,
          area_km2: Math.round(l.km2), ne_id: l.id},
  points: l.simple,
})));

// ---- Rivers
const rivers = [];
for (const f of NE('ne_50m_rivers_lake_centerlines')) {
  if (!f.points.some(InFrame)) continue;
  const simple = C.Simplify(f.points, RIVER_TOLERANCE_KM);
  if (simple.length < 2) continue;
  rivers.push({id: f.id, points: simple, full: f.points, name: ''});
}
for (const [name, lat, lon] of RIVER_PROBES) {
  let best = null, bestD = 8;
  for (const r of rivers)
    for (let i = 1; i < r.full.length; i++) {
      const d = C.PointSegmentKm([lon, lat], r.full[i - 1], r.full[i]);
      if (d < bestD) { bestD = d; best = r; }
    }
  if (best && !best.name) best.name = name;
}
const riverOut = C.WriteLines(path.join(C.SRC, 'map', 'rivers.txt'), [
  'Rivers (and lake centre lines) of Natural Earth 1:50m that reach into the map frame, one line',
  'per record. name= is given where a probe point of tools/extract/water.js lies within 8 km.',
  `simplified: Douglas-Peucker, ${RIVER_TOLERANCE_KM} km`, ...header,
], rivers.map((r) => ({attrs: {name: r.name ? r.name.replace(/ /g, '_') : '-', ne_id: r.id},
                       points: r.points})));

// ---- Shores beyond the border: the sea coast of Canada, Mexico and the islands in the frame,
// and the Canadian shore of the Great Lakes. Pieces end on a US vertex, so the water closes.
const usPieces = C.ReadLines(path.join(C.SRC, 'map', 'coast.txt'));
const usShore = usPieces.filter((r) => r.attrs.kind === 'shore');
const usVertices = usPieces.flatMap((r) => r.points);
function NearUsShore(p) {
  for (const r of usShore) {
    const pts = r.points;
    if (pts.length === 1) continue;
    for (let i = 1; i < pts.length; i++)
      if (C.PointSegmentKm(p, pts[i - 1], pts[i]) < US_SIDE_KM) return true;
  }
  return false;
}
function NearestUsVertex(p) {
  let best = null, bestD = SNAP_KM;
  for (const q of usVertices) {
    const d = C.GreatCircleKm(p, q);
    if (d < bestD) { bestD = d; best = q; }
  }
  return best;
}
// Splits a line into the runs where keepFn holds; runs that stop because the US begins there
// are joined to the nearest US vertex.
function ForeignRuns(points, keepFn, closed) {
  const flags = points.map(keepFn);
  if (closed && flags.some((f) => !f)) {
    // Start a closed line on a dropped vertex, so no run wraps round its end.
    const start = flags.findIndex((f) => !f);
    points = points.slice(start).concat(points.slice(1, start + 1));
  }
  const runs = [];
  let cur = null;
  points.forEach((p, i) => {
    if (keepFn(p)) {
      if (!cur) cur = {points: [], startCut: i > 0, endCut: false};
      cur.points.push(p);
    } else if (cur) {
      cur.endCut = true;
      runs.push(cur);
      cur = null;
    }
  });
  if (cur) runs.push(cur);
  return runs;
}
function Snap(run) {
  const pts = run.points.slice();
  if (run.startCut) { const q = NearestUsVertex(pts[0]); if (q) pts.unshift(q); }
  if (run.endCut) { const q = NearestUsVertex(pts[pts.length - 1]); if (q) pts.push(q); }
  return pts;
}
// Land borders of the neighbours tell a Canadian shore vertex from a US one in the lakes.
const countries = NE('ne_50m_admin_0_countries');
const canada = countries.filter((f) => f.flag !== 3 && f.points.length > 500 &&
                                       Inside([-79.38, 43.65], Closed(f.points)));
const InCanada = (p) => canada.some((f) => Inside(p, f.points));

const foreign = [];
for (const f of NE('ne_50m_coastline')) {
  if (!f.points.some(InFrame)) continue;
  const closed = f.points.length > 2 && f.points[0][0] === f.points[f.points.length - 1][0] &&
                 f.points[0][1] === f.points[f.points.length - 1][1];
  for (const run of ForeignRuns(f.points, (p) => InFrame(p) && !NearUsShore(p), closed)) {
    const pts = Snap(run);
    const isRing = !run.startCut && !run.endCut && closed;
    const simple = isRing ? C.SimplifyRing(pts, COAST_TOLERANCE_KM)
                          : C.Simplify(pts, COAST_TOLERANCE_KM);
    if (simple.length < 2 || (isRing && simple.length < 4)) continue;
    foreign.push({attrs: {kind: 'coast', closed: isRing ? 1 : 0, ne_id: f.id}, points: simple});
  }
}
for (const l of lakes.filter((x) => x.great && x.role === 'outer')) {
  for (const run of ForeignRuns(l.ring, (p) => InCanada(p) && !NearUsShore(p), true)) {
    const pts = Snap(run);
    const simple = C.Simplify(pts, GREAT_LAKE_TOLERANCE_KM);
    if (simple.length < 2) continue;
    foreign.push({attrs: {kind: 'lakeshore', lake: l.name.replace(/ /g, '_'), closed: 0,
                          ne_id: l.id}, points: simple});
  }
}
const foreignOut = C.WriteLines(path.join(C.SRC, 'map', 'foreign.txt'), [
  'Shores outside the United States inside the map frame: kind=coast is the sea coast of Canada,',
  'Mexico and the islands (closed=1 for a whole island), kind=lakeshore the Canadian shore of a',
  `Great Lake. Coast vertices within ${US_SIDE_KM} km of the US shore of coast.txt are left to it;`,
  `a piece cut there ends on the nearest vertex of coast.txt (within ${SNAP_KM} km), so the water`,
  'between the two files is closed.',
  `simplified: Douglas-Peucker, ${COAST_TOLERANCE_KM} km (lake shores ` +
      `${GREAT_LAKE_TOLERANCE_KM} km)`,
  `frame: lon ${FRAME.w}..${FRAME.e}, lat ${FRAME.s}..${FRAME.n}`, ...header,
], foreign);

console.log(`lakes.txt   ${lakeOut.records} rings, ${lakeOut.points} points; named: ` +
            lakes.filter((l) => l.name).map((l) => l.name).join(', '));
console.log(`rivers.txt  ${riverOut.records} lines, ${riverOut.points} points; named ` +
            rivers.filter((r) => r.name).length);
console.log(`foreign.txt ${foreignOut.records} pieces, ${foreignOut.points} points`);
