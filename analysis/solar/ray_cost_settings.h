#pragma once
// Two small settings records edited by dialogs of the analysis menus: how
// linked acoustic rays are sprayed, and the energy prices and tariff
// schedules of the resource-consumption results.
// The acoustics subsystem and the thermal engine, not built yet, are to use
// these records (the model file's general chunk carries their fields).
#include <cstdint>

struct SprayRaySettings {
  float increment = 1.0f;  // degrees between sprayed rays
  float startAngle = 0.0f;
  float stopAngle = 360.0f;
  float rotation = 90.0f;
  int32_t frequencyBand = 1;  // 0 "500Hz" .. 5 "16000Hz"
  int32_t reflections = 2;
  int32_t taggedOnly = 0;  // 512: only objects tagged as acoustic reflectors
  int32_t display = 0;     // 0 "[None]", 1 "Delay (ms)", 2 "Level (dB)"
};
inline constexpr int32_t kSprayTaggedOnly = 512;

struct CostSettings {
  float fuelOil = 0.0f;  // per litre
  float kerosene = 0.0f;
  float naturalGas = 0.0f;
  float lpGas = 0.0f;
  float coal = 0.0f;
  float baseRate = 0.0f;  // electricity, per kWh
  float buyBack = 0.0f;
  int32_t baseSchedule = -1;  // schedule indices of the schedule library
  int32_t buyBackSchedule = -1;
};
