#pragma once
// Small pure functions that turn element, zone and colour data into
// acoustic, lighting and thermal quantities. Angles are radians; colours are
// 0x00BBGGRR values with red in the low byte; bands are the nine octave
// bands 63 Hz (0) to 16 kHz (8).
#include <cstdint>

// log10(x); 0 when x <= 0.
double SafeLog10(double x);
// Coordinate of a frequency on the logarithmic axis of the acoustic graphs.
float LogFrequencyScale(float frequency);

// Optimum reverberation time at 500 Hz (s) of a room of `volume` m3, for
// speech (flag non-zero) or music; 0 for no volume.
float CalcOptimumReverbTime(float volume, int speech);
// Recommended minimum room volume per seat (m3); 0 for no seats.
float CalcMinimumVolumePerSeat(int seats, int speech);
// The absorption (m2 sabins) of one empty upholstered seat and of one person
// in a band; 0 outside the bands. The one table every audience sum reads.
double SeatAbsorption(int band);
double PersonAbsorption(int band);
// Absorption (m2 sabins) of `seats` seats with seating value k, of which the
// fraction `occupied` holds people.
float CalcAudienceAbsorption(int band, int seats, int seatingValue, float occupied);
// Attenuation of sound in air in a band (dB per metre, ISO 9613-1 at 20
// degrees C and 50 % relative humidity); 0 outside the bands.
float GetAirAbsorption(int band);

// Luminance 0..1 of a colour (BT.709 weights).
float ColourLuminance(std::int32_t colour);
// A colour of nearly the target luminance, moving all channels together.
std::int32_t ScaleColourToLuminance(std::int32_t colour, float target);
// Diffuse reflectance 0..1 of a surface of the colour and transparency.
float ColourToReflectance(std::int32_t colour, float transparency);

// Reflectance of a clear pane at incidence angle i for refractive index n
// (the mean of the s and p Fresnel reflectances).
float CalcFresnelReflectance(float incidence, float refractiveIndex);

// Heat given off per person (W) by activity 0 (seated) to 3 (heavy work).
float GetActivityHeatGain(int activity);

// "63Hz" ... "16kHz"; "Error" outside the bands.
const char* OctaveBandName(int band);
