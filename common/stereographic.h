#pragma once
// The stereographic rule of the suite's sun-path diagrams: a sky point of
// altitude h lies R tan((90 degrees - h) / 2) from the diagram's centre, so
// the horizon is the circle of radius R and the zenith the centre. Shared by
// the main program's overshadowing diagram and the weather program's solar
// display so that both draw the same sky.

// The distance from the centre for an altitude in radians, held to
// 0..pi/2; 0 when the radius is not positive.
float StereographicRadius(float radius, float altitude);

// The diagram point of a sky direction: `angle` is measured anticlockwise
// from the x axis with 0 at the top (callers give the negated azimuth, so
// north is up and east to the right).
void StereographicPoint(float out[2], float centreX, float centreY, float radius, float angle, float altitude);
