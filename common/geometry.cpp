#include "common/geometry.h"

const Vector3D ZeroVector;
thread_local Vector3D GeometryScratch;
