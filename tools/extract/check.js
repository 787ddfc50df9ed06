'use strict';
// Checks the committed sources in data/src: codes, names, time zones, the highway table's
// references, crossings and connectivity, coverage, mileage spot checks, the shape of the
// geometry files, and that the shore lines close every water body against the land.
// Needs only data/src, except the time-zone comparison, which uses geo-tz when it is present.
//
// Usage: node tools/extract/check.js     (exit code 1 when an error is found)

const fs = require('fs');
const path = require('path');
const C = require('./common');

const errors = [];
const notes = [];
const Err = (s) => errors.push(s);
const Note = (s) => notes.push(s);
const src = (f) => path.join(C.SRC, f);

const cities = C.ReadCsv(src('cities.csv'));
const junctions = C.ReadCsv(src('junctions.csv'));
const parks = C.ReadCsv(src('parks.csv'));
const points = C.ReadCsv(src('highway-points.csv'));
const {routes, problems} = C.ReadHighways(src('highways.txt'));
problems.forEach(Err);

// ---- Codes
const THROUGH = ['YENP', 'PFNP', 'GCNP', 'ZINP', 'RENP', 'WSNM'];
const all = [...cities.map((c) => ({...c, table: 'cities'})),
             ...junctions.map((j) => ({...j, table: 'junctions'})),
             ...parks.map((p) => ({...p, table: 'parks'}))];
const seen = new Map();
for (const p of all) {
  if (!/^[A-Z]{4}$/.test(p.code)) Err(`${p.table} ${p.name}: code "${p.code}" is not four letters`);
  if (seen.has(p.code)) Err(`code ${p.code} used twice (${seen.get(p.code)} and ${p.name})`);
  seen.set(p.code, p.name);
  const park = p.table === 'parks';
  if (park !== (p.code.endsWith('NP') || p.code.endsWith('NM')))
    Err(`${p.table} ${p.name}: code ${p.code} ${park ? 'must' : 'must not'} end in NP or NM`);
  if (!park && p.code.slice(0, 2) !== p.state) Err(`${p.name}: code ${p.code} not of state ${p.state}`);
  if (!C.STATE_CODES.has(p.state)) Err(`${p.table} ${p.name}: unknown state ${p.state}`);
  if (p.label !== undefined && p.label.length > 20) Err(`${p.name}: label over 20 characters`);
}
for (const c of THROUGH) if (!parks.find((p) => p.code === c)) Err(`through-park ${c} missing`);
for (const [code, name] of [['MNMI', 'Minneapolis'], ['MNSP', 'Saint Paul'], ['FLTA', 'Tampa'],
                            ['FLSP', 'Saint Petersburg']])
  if (!cities.find((c) => c.code === code && C.NormName(c.name) === C.NormName(name))) Err(`${code} is not ${name}`);

// ---- Zones
const ZoneOk = (p) => ['1', '2', '3', '4'].includes(String(p.zone));
for (const p of [...cities, ...junctions]) if (!ZoneOk(p)) Err(`${p.name}, ${p.state}: zone "${p.zone}"`);
for (const p of parks) p.zone = String(C.ZoneDigit(p.tz));
for (const p of parks) if (!ZoneOk(p)) Err(`park ${p.code}: tz ${p.tz}`);
let geoTz = fs.existsSync(C.SOURCES.geoTz);
if (geoTz) {
  for (const p of parks) {
    const z = C.ZoneAt(Number(p.lat), Number(p.lon));
    if (C.ZoneDigit(z) !== Number(p.zone)) Err(`park ${p.code}: typed ${p.tz}, geo-tz says ${z}`);
  }
  let differ = 0;
  for (const j of junctions) if (C.ZoneAt(Number(j.lat), Number(j.lon)) !== j.tz) differ++;
  if (differ) Err(`${differ} junction zones differ from geo-tz`);
} else Note('geo-tz not installed: park and junction zones not compared');
// Zone arizona, El Paso and the split states, by name.
const Expect = [['Phoenix', 'AZ', 2], ['El Paso', 'TX', 2], ['Boise', 'ID', 2], ['Lewiston', 'ID', 1],
                ['Ontario', 'OR', 2], ['Pensacola', 'FL', 3], ['Tallahassee', 'FL', 4],
                ['Gary', 'IN', 3], ['Indianapolis', 'IN', 4], ['Evansville', 'IN', 3],
                ['Louisville', 'KY', 4], ['Bowling Green', 'KY', 3], ['Knoxville', 'TN', 4],
                ['Nashville', 'TN', 3], ['Ironwood', 'MI', 3], ['Marquette', 'MI', 4],
                ['Dickinson', 'ND', 2], ['Bismarck', 'ND', 3], ['Rapid City', 'SD', 2],
                ['Pierre', 'SD', 3], ['North Platte', 'NE', 3], ['Scottsbluff', 'NE', 2],
                ['Goodland', 'KS', 2], ['Colby', 'KS', 3], ['Amarillo', 'TX', 3], ['Reno', 'NV', 1],
                ['West Wendover', 'NV', 2], ['Moab', 'UT', 2]];
for (const [name, st, z] of Expect) {
  const c = cities.find((x) => x.name === name && x.state === st);
  if (!c) Err(`expected town ${name}, ${st} missing`);
  else if (Number(c.zone) !== z) Err(`${name}, ${st}: zone ${c.zone}, expected ${z}`);
}
// The falling-latitude band lines against every place of the network.
const tz = C.ReadLines(src('map/timezones.txt'));
const bands = tz.filter((r) => r.attrs.kind === 'band').sort((a, b) => a.attrs.boundary - b.attrs.boundary);
if (bands.length !== 3) Err(`timezones.txt: ${bands.length} band lines, want 3`);
let bandPoints = 0;
for (const b of bands) {
  bandPoints += b.points.length;
  for (let i = 1; i < b.points.length; i++)
    if (!(b.points[i][1] < b.points[i - 1][1])) Err(`band ${b.attrs.boundary}: latitude not falling at point ${i + 1}`);
}
if (bandPoints + 4 > 200) Err(`band lines need ${bandPoints + 4} records, more than 200`);
function Band(lon, lat) {
  for (const b of bands) {
    const pts = b.points;
    let x = pts[0][0];
    if (lat <= pts[pts.length - 1][1]) x = pts[pts.length - 1][0];
    else if (lat < pts[0][1])
      for (let i = 1; i < pts.length; i++)
        if (lat >= pts[i][1]) {
          const t = (pts[i - 1][1] - lat) / (pts[i - 1][1] - pts[i][1]);
          x = pts[i - 1][0] + t * (pts[i][0] - pts[i - 1][0]);
          break;
        }
    if (lon < x) return Number(b.attrs.boundary);
  }
  return 4;
}
const networkPlaces = [...cities.filter((c) => c.routes), ...junctions, ...parks];
const bandMiss = networkPlaces.filter((p) => Band(Number(p.lon), Number(p.lat)) !== Number(p.zone));
const allMiss = cities.filter((p) => Band(Number(p.lon), Number(p.lat)) !== Number(p.zone));
Note(`band lines: ${networkPlaces.length - bandMiss.length} of ${networkPlaces.length} network places ` +
     `and ${cities.length - allMiss.length} of ${cities.length} towns fall in their zone` +
     (bandMiss.length ? `; network misses: ${bandMiss.map((p) => `${p.name} ${p.state}`).join(', ')}` : ''));

// ---- Highway table
const routeIds = new Set(routes.map((r) => r.id));
const placeByKey = new Map();
for (const p of points) if (p.kind !== 'S') placeByKey.set(p.code, p);
for (const r of routes) {
  const ctrl = r.items.filter((i) => i.kind !== 'S');
  if (ctrl.length < 2) Err(`route ${r.id}: fewer than two control points`);
  if (!(r.factor >= 1 && r.factor <= 1.3)) Err(`route ${r.id}: factor ${r.factor}`);
}
for (const p of parks)
  for (const id of p.routes.split(';')) if (!routeIds.has(id)) Err(`park ${p.code}: no route ${id}`);
for (const code of THROUGH) {
  const on = points.filter((p) => p.kind === 'P' && p.code === code);
  if (!on.length) Err(`through-park ${code} lies on no route`);
  for (const p of on) {
    const seq = Number(p.seq);
    const rp = points.filter((q) => q.route === p.route);
    if (seq === 1 || seq === rp.length) Err(`through-park ${code} ends route ${p.route}`);
  }
}
const nodeRoutes = new Map();
for (const p of points) {
  if (p.kind === 'S') continue;
  if (!nodeRoutes.has(p.code)) nodeRoutes.set(p.code, new Set());
  nodeRoutes.get(p.code).add(p.route);
}
for (const j of junctions)
  if (j.name.startsWith('Jct') && nodeRoutes.get(j.code).size < 2) Err(`${j.name} joins only ${[...nodeRoutes.get(j.code)]}`);
for (const p of points) if (p.kind !== 'S' && p.code === '') Err(`route ${p.route} item ${p.seq} unresolved`);

// Crossings without a shared node: lines of two routes that cross more than 3 km from any
// node both share.
const lines = new Map();
for (const p of points) {
  if (!lines.has(p.route)) lines.set(p.route, []);
  lines.get(p.route).push({lon: Number(p.lon), lat: Number(p.lat), code: p.code});
}
function Cross(a, b, c, d) {
  const o = (p, q, r) => Math.sign((q.lon - p.lon) * (r.lat - p.lat) - (q.lat - p.lat) * (r.lon - p.lon));
  return o(a, b, c) * o(a, b, d) < 0 && o(c, d, a) * o(c, d, b) < 0;
}
const ids = [...lines.keys()];
const crossings = [];
for (let i = 0; i < ids.length; i++)
  for (let j = i + 1; j < ids.length; j++) {
    const A = lines.get(ids[i]), B = lines.get(ids[j]);
    const shared = A.filter((p) => p.code && B.some((q) => q.code === p.code));
    for (let a = 1; a < A.length; a++)
      for (let b = 1; b < B.length; b++) {
        if (!Cross(A[a - 1], A[a], B[b - 1], B[b])) continue;
        const mid = [(A[a - 1].lon + A[a].lon) / 2, (A[a - 1].lat + A[a].lat) / 2];
        const near = shared.some((s) => C.GreatCircleKm([s.lon, s.lat], [A[a].lon, A[a].lat]) < 3 ||
                                        C.GreatCircleKm([s.lon, s.lat], [A[a - 1].lon, A[a - 1].lat]) < 3);
        if (!near) crossings.push(`${ids[i]} x ${ids[j]} near ${mid[1].toFixed(2)},${mid[0].toFixed(2)}`);
      }
  }
if (crossings.length) Note(`${crossings.length} crossings without a shared node (a bridge or a missing junction): ` + crossings.join('; '));

// Connectivity over the control points.
const adj = new Map();
for (const [, pl] of lines) {
  const ctrl = pl.filter((p) => p.code);
  for (let i = 1; i < ctrl.length; i++) {
    for (const [x, y] of [[ctrl[i - 1].code, ctrl[i].code], [ctrl[i].code, ctrl[i - 1].code]]) {
      if (!adj.has(x)) adj.set(x, new Set());
      adj.get(x).add(y);
    }
  }
}
const comp = new Map();
let ncomp = 0;
for (const start of adj.keys()) {
  if (comp.has(start)) continue;
  ncomp++;
  const stack = [start];
  comp.set(start, ncomp);
  while (stack.length) for (const n of adj.get(stack.pop())) if (!comp.has(n)) { comp.set(n, ncomp); stack.push(n); }
}
if (ncomp > 1) {
  const sizes = {};
  for (const v of comp.values()) sizes[v] = (sizes[v] || 0) + 1;
  const small = [...comp.entries()].filter(([, v]) => sizes[v] < Math.max(...Object.values(sizes)));
  Err(`highway network falls into ${ncomp} parts; off the main part: ${small.map(([k]) => k).join(', ')}`);
}

// ---- Coverage
const capitals = cities.filter((c) => c.capital === 'Y');
if (capitals.length !== 49) Err(`${capitals.length} capitals, want 49`);
for (const c of capitals) if (!c.routes) Err(`capital ${c.name}, ${c.state} is on no route`);
const big = cities.filter((c) => Number(c.population) >= 100000);
const bigOff = big.filter((c) => !(Number(c.hwy_km) <= 10));
const bigNamed = big.filter((c) => c.routes);
const candidates = cities.filter((c) => c.routes || Number(c.hwy_km) <= 5);
Note(`cities: ${cities.length} rows, ${capitals.length} capitals, ${big.length} of 100 000+ ` +
     `(${bigNamed.length} named on a route, ${big.length - bigOff.length} within 10 km of one), ` +
     `${candidates.length} network candidates (named on a route or within 5 km)`);
if (bigOff.length) Note(`100 000+ cities more than 10 km from every route: ` +
                        bigOff.map((c) => `${c.name} ${c.state}`).join(', '));
if (candidates.length < 1500) Err(`only ${candidates.length} network candidates, want 1500`);

// ---- Mileage spot checks: commonly published driving distances along one or two routes.
const SPOT = [
  ['Chicago-Saint Louis', [['I-55', 'Chicago', 'St. Louis']], 297],
  ['Los Angeles-Las Vegas', [['I-10', 'Los Angeles', 'Jct I-10/I-15'], ['I-15', 'Jct I-10/I-15', 'Las Vegas']], 270],
  ['Dallas-Houston', [['I-45', 'Houston', 'Dallas']], 239],
  ['San Antonio-Houston', [['I-10', 'San Antonio', 'Houston']], 197],
  ['Austin-Dallas', [['I-35 S', 'Austin', 'Hillsboro'], ['I-35E TX', 'Hillsboro', 'Dallas']], 195],
  ['Denver-Cheyenne', [['I-25', 'Denver', 'Cheyenne']], 100],
  ['Salt Lake City-Las Vegas', [['I-15', 'Las Vegas', 'Salt Lake City']], 421],
  ['Seattle-Portland', [['I-5', 'Portland', 'Seattle']], 174],
  ['Sacramento-San Francisco', [['I-80', 'San Francisco', 'Sacramento']], 88],
  ['Atlanta-Chattanooga', [['I-75', 'Chattanooga', 'Atlanta']], 118],
  ['Kansas City-Saint Louis', [['I-70', 'Kansas City', 'St. Louis']], 248],
  ['Denver-Kansas City', [['I-70', 'Denver', 'Kansas City']], 605],
  ['New York-Boston', [['I-95', 'New York City', 'Boston']], 215],
  ['Baltimore-Philadelphia', [['I-95', 'Baltimore', 'Philadelphia']], 101],
  ['Jacksonville-Miami', [['I-95', 'Miami', 'Jacksonville']], 346],
  ['Atlanta-Charlotte', [['I-85', 'Atlanta', 'Charlotte']], 245],
  ['Nashville-Memphis', [['I-40', 'Memphis', 'Nashville']], 212],
  ['Oklahoma City-Dallas', [['I-35 C', 'Denton', 'Oklahoma City'], ['I-35E TX', 'Dallas', 'Denton']], 206],
  ['Phoenix-Tucson', [['I-10', 'Phoenix', 'Tucson']], 116],
  ['Phoenix-Flagstaff', [['I-17', 'Phoenix', 'Flagstaff']], 145],
  ['Albuquerque-Amarillo', [['I-40', 'Albuquerque', 'Amarillo']], 287],
  ['Denver-Albuquerque', [['I-25', 'Denver', 'Albuquerque']], 447],
  ['El Paso-San Antonio', [['I-10', 'El Paso', 'San Antonio']], 551],
  ['Cleveland-Columbus', [['I-71', 'Columbus', 'Cleveland']], 143],
  ['Detroit-Chicago', [['I-94', 'Chicago', 'Detroit']], 283],
  ['Houston-New Orleans', [['I-10', 'Houston', 'New Orleans']], 348],
  ['Tampa-Orlando', [['I-4', 'Tampa', 'Orlando']], 84],
  ['Reno-Sacramento', [['I-80', 'Sacramento', 'Reno']], 132],
  ['Bismarck-Fargo', [['I-94', 'Bismarck', 'Fargo']], 193],
  ['Omaha-Des Moines', [['I-80', 'Omaha', 'Des Moines']], 135],
  ['Spokane-Seattle', [['I-90', 'Seattle', 'Spokane']], 280],
];
function Leg(route, from, to) {
  const rp = points.filter((p) => p.route === route);
  const i = rp.findIndex((p) => p.place === from), j = rp.findIndex((p) => p.place === to);
  if (i < 0 || j < 0) return null;
  const [a, b] = i < j ? [i, j] : [j, i];
  let m = 0;
  for (let k = a + 1; k <= b; k++) if (rp[k].miles !== '') m += Number(rp[k].miles);
  return m;
}
const spotLines = [];
for (const [name, legs, want] of SPOT) {
  let m = 0;
  for (const [r, a, b] of legs) {
    const v = Leg(r, a, b);
    if (v === null) { Err(`spot check ${name}: ${a} or ${b} not on ${r}`); m = NaN; break; }
    m += v;
  }
  const off = (100 * (m - want)) / want;
  spotLines.push(`${name.padEnd(26)} ${String(m).padStart(4)} mi, published ${String(want).padStart(4)}, ${off >= 0 ? '+' : ''}${off.toFixed(1)} %`);
  if (!(Math.abs(off) <= 5)) Err(`spot check ${name}: ${m} mi against ${want} (${off.toFixed(1)} %)`);
}

// ---- Geometry files
const states = C.ReadLines(src('map/states.txt'));
const stateSet = new Set(states.map((r) => r.attrs.state));
if (stateSet.size !== 49) Err(`states.txt has ${stateSet.size} states, want 49`);
for (const f of ['states.txt', 'nation.txt', 'lakes.txt'])
  for (const r of C.ReadLines(src(`map/${f}`))) {
    const a = r.points[0], b = r.points[r.points.length - 1];
    if (a[0] !== b[0] || a[1] !== b[1]) Err(`${f}: a ring is not closed (${JSON.stringify(r.attrs)})`);
    if (Number(r.attrs.points) !== r.points.length) Err(`${f}: point count wrong`);
  }
const lakes = C.ReadLines(src('map/lakes.txt'));
const overBudget = lakes.filter((l) => l.attrs.great === '0' && l.points.length > 100);
if (overBudget.length) Note(`${overBudget.length} lakes other than the Great Lakes exceed 100 points: ` +
                            overBudget.map((l) => `${l.attrs.name}(${l.points.length})`).join(', '));

// ---- Water closure: draw every shore line into a 0.02-degree raster, flood the sea and the
// Great Lakes from seeds, and make sure no land point gets wet.
{
  const W = -131, E = -59, S = 21, N = 57, STEP = 0.02;
  const nx = Math.round((E - W) / STEP), ny = Math.round((N - S) / STEP);
  const wall = new Uint8Array(nx * ny);
  const Cell = (lon, lat) => [Math.floor((lon - W) / STEP), Math.floor((N - lat) / STEP)];
  const Mark = (a, b) => {
    const [x0, y0] = Cell(...a), [x1, y1] = Cell(...b);
    const n = Math.max(Math.abs(x1 - x0), Math.abs(y1 - y0), 1) * 2;
    for (let i = 0; i <= n; i++) {
      const x = Math.round(x0 + ((x1 - x0) * i) / n), y = Math.round(y0 + ((y1 - y0) * i) / n);
      for (const [dx, dy] of [[0, 0], [1, 0], [0, 1]]) {
        const xx = x + dx, yy = y + dy;
        if (xx >= 0 && yy >= 0 && xx < nx && yy < ny) wall[yy * nx + xx] = 1;
      }
    }
  };
  for (const f of ['coast.txt', 'foreign.txt'])
    for (const r of C.ReadLines(src(`map/${f}`))) for (let i = 1; i < r.points.length; i++) Mark(r.points[i - 1], r.points[i]);
  const wet = new Uint8Array(nx * ny);
  const Flood = (lon, lat) => {
    const [x, y] = Cell(lon, lat);
    const stack = [y * nx + x];
    while (stack.length) {
      const k = stack.pop();
      if (wet[k] || wall[k]) continue;
      wet[k] = 1;
      const cx = k % nx, cy = (k - cx) / nx;
      if (cx > 0) stack.push(k - 1);
      if (cx < nx - 1) stack.push(k + 1);
      if (cy > 0) stack.push(k - nx);
      if (cy < ny - 1) stack.push(k + nx);
    }
  };
  const SEAS = [[-128, 40], [-70, 35], [-90, 26], [-87.5, 47.7], [-87.0, 43.5], [-82.4, 44.8],
                [-81.2, 42.2], [-77.8, 43.6]];
  SEAS.forEach((s) => Flood(...s));
  const LAND = [['Toronto', -79.45, 43.8], ['Ottawa', -75.7, 45.42], ['Winnipeg', -97.1, 49.9],
                ['Calgary', -114.07, 51.05], ['Kamloops', -120.33, 50.67], ['London ON', -81.25, 42.98],
                ['Thunder Bay', -89.3, 48.45], ['Quebec', -71.35, 46.85], ['Fredericton', -66.65, 45.95],
                ['Monterrey', -100.31, 25.67], ['Chihuahua', -106.07, 28.63], ['Hermosillo', -110.95, 29.07],
                ['Mexicali', -115.45, 32.6], ['Matamoros', -97.6, 25.8], ['Denver', -104.99, 39.74],
                ['Chicago', -87.75, 41.85], ['Detroit', -83.2, 42.35], ['Windsor ON', -82.95, 42.22],
                ['Seattle', -122.2, 47.6], ['Boston', -71.15, 42.35], ['Miami', -80.3, 25.8],
                ['Sudbury', -81.0, 46.5], ['Sherbrooke', -71.9, 45.4]];
  const leaks = LAND.filter(([, lon, lat]) => { const [x, y] = Cell(lon, lat); return wet[y * nx + x]; });
  if (leaks.length) Err(`water floods the land at ${leaks.map((l) => l[0]).join(', ')}`);
  else Note(`water closure: sea and Great Lakes seeds stay off all ${LAND.length} land test points`);
}

// ---- Sizes
let total = 0;
const sizes = [];
(function Walk(dir) {
  for (const f of fs.readdirSync(dir)) {
    const p = path.join(dir, f);
    if (fs.statSync(p).isDirectory()) Walk(p);
    else { total += fs.statSync(p).size; sizes.push(`${path.relative(C.SRC, p)} ${(fs.statSync(p).size / 1024).toFixed(0)} KB`); }
  }
})(C.SRC);
Note(`data/src: ${(total / 1048576).toFixed(2)} MB in ${sizes.length} files`);

console.log('mileage spot checks:\n  ' + spotLines.join('\n  '));
console.log('\n' + notes.join('\n\n'));
if (errors.length) {
  console.log(`\n${errors.length} errors:\n  ` + errors.join('\n  '));
  process.exitCode = 1;
} else console.log('\nno errors');
