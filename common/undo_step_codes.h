#pragma once
// The undo store's step codes. Every part that records an undo step (the
// model, the library editors, the program) names its step from here, so a
// code has one name wherever it is recorded; the store (model/undo_store.h)
// gives each its layout and its menu name.

enum UndoStep : int {
  kUndoSelection = 501,
  kUndoAppendNode = 502,
  kUndoAddObjects = 503,
  kUndoDeleteObjects = 504,
  kUndoDeleteModel = 505,
  kUndoAddNode = 506,
  kUndoTransformNodes = 507,
  kUndoDeleteNodes = 508,
  kUndoMaterials = 509,
  kUndoSchedules = 510,
  kUndoObjectRecords = 511,
  kUndoObjectsWithNodes = 512,
  kUndoNodeProperties = 513,
  kUndoZoneProperties = 514,
  kUndoModelChanges = 515,
  kUndoNudge = 516,
  kUndoRestoreModel = 517,
};
