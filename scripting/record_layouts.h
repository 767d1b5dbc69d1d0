/*
 * Checks at compile time that the zone, object, node and grid header records have the sizes and
 * field offsets outside readers count on. A field moved, widened or padded differently in the
 * model or grid headers stops the build here instead of silently shifting what a client decodes.
 * The constants at the end give the block lengths as plain numbers, so a deliberate change of
 * layout has to be made in both the checks and the constants.
 */
#pragma once
// The records other programs and scripts read, as the wire sends them: the
// request items zonedata, objectdata, nodedata and nodelist, and griddata
// send these records byte for byte (little-endian), and the scripts' data
// functions name their fields. Clients decode by these offsets, so every
// one of them is pinned here.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "analysis/grid/grid_records.h"
#include "model/model_records.h"

namespace olx::scripting {

// The blocks go out without any byte swapping, so a big-endian build would send each multi-byte
// field reversed.
static_assert(std::endian::native == std::endian::little, "the blocks are sent little-endian as held");

// Zone: 488 bytes.
static_assert(sizeof(ZoneData) == 488);
static_assert(offsetof(ZoneData, name) == 0 && sizeof(ZoneData::name) == 40);
static_assert(offsetof(ZoneData, flags) == 40);
static_assert(offsetof(ZoneData, color) == 44);
static_assert(offsetof(ZoneData, reflectColor) == 48);
static_assert(offsetof(ZoneData, shadowColor) == 52);
static_assert(offsetof(ZoneData, values) == 56 && sizeof(ZoneData::values) == 24 * 4);  // value n at 56 + 4n
// Slots 16 and 20 are checked by their byte position as well; getZoneData reads the same two as
// peakHeatingLoad and exposedArea.
static_assert(offsetof(ZoneData, values) + 16 * 4 == 120);                            // peak heating load
static_assert(offsetof(ZoneData, values) + 20 * 4 == 136);                            // exposed area
// The arrays follow without gaps: 24 values of 4 bytes from 56 end at 152, 24 temperatures end at
// 248, and 12 values each for heating and cooling end at 296 and 344.
static_assert(offsetof(ZoneData, temperature) == 152);
static_assert(offsetof(ZoneData, heating) == 248);
static_assert(offsetof(ZoneData, cooling) == 296);
// Unnamed space of 36 bytes, up to 380. It is pinned because shrinking it would move every field
// after it.
static_assert(offsetof(ZoneData, spare) == 344);
static_assert(offsetof(ZoneData, designValues) == 380 && offsetof(ZoneData, designValues) + 7 * 4 == 408);
static_assert(offsetof(ZoneData, flags2) == 428);
static_assert(offsetof(ZoneData, occupantActivity) == 432);
static_assert(offsetof(ZoneData, systemType) == 436);
static_assert(offsetof(ZoneData, occupantSchedule) == 440);
static_assert(offsetof(ZoneData, ventilationSchedule) == 444);
static_assert(offsetof(ZoneData, sensibleSchedule) == 448);
// The peaks' four words at 452..467; the zone record keeps the hour of each
// peak before its day.
static_assert(offsetof(ZoneData, peakHeatingHour) == 452 && offsetof(ZoneData, peakHeatingDay) == 456);
static_assert(offsetof(ZoneData, peakCoolingHour) == 460 && offsetof(ZoneData, peakCoolingDay) == 464);
static_assert(offsetof(ZoneData, volumePrecision) == 468);
static_assert(offsetof(ZoneData, volumeAxis) == 472);
// Four single bytes, 476 to 479, followed by two fields of two bytes each, at 480 and 482.
static_assert(offsetof(ZoneData, systemWeekdayStop) == 476);
static_assert(offsetof(ZoneData, systemWeekendStop) == 477);
static_assert(offsetof(ZoneData, systemWeekdayStart) == 478);
static_assert(offsetof(ZoneData, systemWeekendStart) == 479);
static_assert(offsetof(ZoneData, occupants) == 480);
static_assert(offsetof(ZoneData, percentageFull) == 482);
static_assert(offsetof(ZoneData, seatingType) == 484);

// Object: 148 bytes.
static_assert(sizeof(ObjectData) == 148);
static_assert(offsetof(ObjectData, type) == 0);
static_assert(offsetof(ObjectData, flags) == 4);
static_assert(offsetof(ObjectData, tags) == 8);
// State has two bytes before startTime at 14, though getObjectData passes on only its low byte.
static_assert(offsetof(ObjectData, state) == 12);
static_assert(offsetof(ObjectData, startTime) == 14);
static_assert(offsetof(ObjectData, stopTime) == 15);
static_assert(offsetof(ObjectData, schedule) == 16);
static_assert(offsetof(ObjectData, zone) == 20);
static_assert(offsetof(ObjectData, firstNode) == 24);
static_assert(offsetof(ObjectData, lastNode) == 28);
static_assert(offsetof(ObjectData, material) == 32);
static_assert(offsetof(ObjectData, alternate) == 36);
static_assert(offsetof(ObjectData, shadingMask) == 40);
static_assert(offsetof(ObjectData, group) == 44);
static_assert(offsetof(ObjectData, link) == 48);
// Three vectors of three floats, 12 bytes apart: 52, 64 and 76, ending at 88 where the plane
// starts.
static_assert(offsetof(ObjectData, vector) == 52);
static_assert(offsetof(ObjectData, center) == 64);
static_assert(offsetof(ObjectData, normal) == 76);
// Coefficient a is not the first member of the plane: four bytes come before it, so a client finds
// it at 92, not 88.
static_assert(offsetof(ObjectData, plane) == 88 && offsetof(ObjectData, plane) + offsetof(PlaneEquation, a) == 92);
static_assert(offsetof(ObjectData, area) == 116);
static_assert(offsetof(ObjectData, exposed) == 120);
static_assert(offsetof(ObjectData, underground) == 124);
static_assert(offsetof(ObjectData, panelArea) == 128);
// The three attributes getObjectData reads end at 144, four bytes before the end of the record.
static_assert(offsetof(ObjectData, attributes) == 132);

// Node: 32 bytes.
static_assert(sizeof(NodeData) == 32);
static_assert(offsetof(NodeData, type) == 0);
static_assert(offsetof(NodeData, link) == 4);
static_assert(offsetof(NodeData, position) == 8);
static_assert(offsetof(NodeData, modifier) == 20);
static_assert(offsetof(NodeData, flags) == 24);
static_assert(offsetof(NodeData, state) == 28);

// Grid header: 528 bytes.
static_assert(sizeof(GridHeader) == 528);
static_assert(offsetof(GridHeader, title) == 0);
// Five names of 64 bytes run from 64 to 384, and five units of 16 bytes from there to 464.
static_assert(offsetof(GridHeader, channelName) == 64);
static_assert(offsetof(GridHeader, channelUnits) == 384);
static_assert(offsetof(GridHeader, cols) == 464);
static_assert(offsetof(GridHeader, rows) == 468);
static_assert(offsetof(GridHeader, shownChannel) == 472);
static_assert(offsetof(GridHeader, planeAxis) == 476);
static_assert(offsetof(GridHeader, displayFlags) == 480);
static_assert(offsetof(GridHeader, vectorChannel) == 484);
static_assert(offsetof(GridHeader, shownInViews) == 488);
// The maximum comes before the minimum, here and in the display range at 516 and 520.
static_assert(offsetof(GridHeader, maxExtent) == 492);
static_assert(offsetof(GridHeader, minExtent) == 504);
static_assert(offsetof(GridHeader, displayMax) == 516);
static_assert(offsetof(GridHeader, displayMin) == 520);
static_assert(offsetof(GridHeader, contourStep) == 524);

// The blocks' sizes as the request items send them.
inline constexpr int kZoneBlock = 488, kObjectBlock = 148, kNodeBlock = 32, kGridBlock = 528;
// The graph block is 365 days of 24 hours at 4 bytes, 35040 bytes. No check above covers these
// three sizes; the solar block merely has the same length as a zone.
inline constexpr int kMaterialBlock = 1072, kGraphBlock = 365 * 24 * 4, kSolarBlock = 488;

}  // namespace olx::scripting
