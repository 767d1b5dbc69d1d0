#pragma once
// The automatic axis of the thermal graphs, rounded with RoundToStep (halves
// away from zero).

// The decimal rule: with e the whole part of log10 v (1 for v <= 0), v plus
// 10^e rounded to a multiple of 10^e (3456 gives 4000, 95 gives 110).
float DecimalAxisMaximum(float v);
// The band rule: v + 5 to tens up to 500, v + 50 to hundreds up to 5000,
// else v + 500 to thousands.
float BandAxisMaximum(float v);
