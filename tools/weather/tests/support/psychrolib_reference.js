// Answers moist-air questions with psychrolib (SI units) for the weather
// program's tests. One question a line on standard input, one answer a line:
//   sat T P         -> saturation humidity ratio (kg/kg)
//   state T W P     -> degree of saturation, wet bulb (C), dew point (C),
//                      vapour pressure (Pa), volume (m3/kg), enthalpy (J/kg)
// T in degrees C, W in kg/kg, P in Pa. NODE_PATH names the folder that
// holds node_modules/psychrolib (scripts/install-psychrolib).
'use strict';
const psychrolib = require('psychrolib');
psychrolib.SetUnitSystem(psychrolib.SI);
const lines = require('fs').readFileSync(0, 'utf8').split('\n');
const out = [];
for (const line of lines) {
  const f = line.trim().split(/\s+/);
  if (f.length < 2) continue;
  const n = f.slice(1).map(Number);
  if (f[0] === 'sat') {
    out.push(String(psychrolib.GetSatHumRatio(n[0], n[1])));
  } else if (f[0] === 'state') {
    const [t, w, p] = n;
    out.push([psychrolib.GetDegreeOfSaturation(t, w, p), psychrolib.GetTWetBulbFromHumRatio(t, w, p),
              psychrolib.GetTDewPointFromHumRatio(t, w, p), psychrolib.GetVapPresFromHumRatio(w, p),
              psychrolib.GetMoistAirVolume(t, w, p), psychrolib.GetMoistAirEnthalpy(t, w)].join(' '));
  } else {
    out.push('nan');
  }
}
process.stdout.write(out.join('\n') + '\n');
