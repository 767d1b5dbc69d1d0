#!/usr/bin/python3
"""The independent side of the DXF reader and writer tests, through ezdxf.

  dxf_ezdxf.py write <case> <path> [<case> <path> ...]
                                     writes the drawing of each case
  dxf_ezdxf.py read <path>           prints what ezdxf reads in model space
  dxf_ezdxf.py curve <path> ...      prints the splines' flattened points

A read prints one line per primitive, block references expanded (nested
ones too) and curves flattened finely:
  <type> <layer> <closed> <area> <minx> <miny> <minz> <maxx> <maxy> <maxz> <vertices>
with the area of a closed path or of a mesh's faces (0 for open paths).
A curve prints "file <path>" and then its flattened points as "point x y z"
lines.
"""
import math
import sys

import ezdxf
from ezdxf import recover
from ezdxf.disassemble import recursive_decompose, to_primitives


def newell_area(points):
    nx = ny = nz = 0.0
    n = len(points)
    for i in range(n):
        a, b = points[i], points[(i + 1) % n]
        nx += (a[1] - b[1]) * (a[2] + b[2])
        ny += (a[2] - b[2]) * (a[0] + b[0])
        nz += (a[0] - b[0]) * (a[1] + b[1])
    return math.sqrt(nx * nx + ny * ny + nz * nz) / 2.0


def read(path):
    doc, _ = recover.readfile(path)
    for p in to_primitives(recursive_decompose(doc.modelspace()), max_flattening_distance=0.01):
        e = p.entity
        if p.is_empty or e.dxftype() in ("ATTRIB", "TEXT", "MTEXT"):
            continue
        if p.mesh is not None:
            mesh = p.mesh
            pts = list(mesh.vertices)
            area = sum(newell_area([mesh.vertices[i] for i in face]) for face in mesh.faces)
            closed = 1
        else:
            path_ = p.path
            pts = list(path_.flattening(0.01))
            t = e.dxftype()
            if t == "LWPOLYLINE":
                closed = e.closed
            elif t == "POLYLINE":
                closed = e.is_closed
            elif t in ("CIRCLE", "3DFACE", "SOLID"):
                closed = True
            elif t == "ELLIPSE":
                closed = abs(e.dxf.end_param - e.dxf.start_param) >= 2 * math.pi - 1e-9
            else:
                closed = path_.is_closed
            closed = 1 if closed and len(pts) > 2 else 0
            if closed and len(pts) > 1 and pts[0].isclose(pts[-1]):
                pts = pts[:-1]
            area = newell_area(pts) if closed else 0.0
        lo = [min(v[k] for v in pts) for k in range(3)]
        hi = [max(v[k] for v in pts) for k in range(3)]
        print(e.dxftype(), e.dxf.layer, closed, "%.6f" % area, " ".join("%.6f" % v for v in lo + hi), len(pts))


def square(size, x=0.0, y=0.0):
    return [(x, y), (x + size, y), (x + size, y + size), (x, y + size)]


def case_ocs(msp):
    # Upside down (extrusion -Z) at elevation 500: lands at x < 0, z = -500.
    msp.add_lwpolyline(square(4000, 1000, 1000), close=True,
                       dxfattribs={"layer": "FLIPPED", "extrusion": (0, 0, -1), "elevation": 500})
    # A vertical circle (extrusion +X) and a tilted arc.
    msp.add_circle((2000, 3000, 1500), 1000, dxfattribs={"layer": "UPRIGHT", "extrusion": (1, 0, 0)})
    msp.add_arc((0, 0, 0), 1500, 0, 90, dxfattribs={"layer": "TILTED", "extrusion": (0, 1, 1)})
    # A 2-D polyline in a sloping plane.
    msp.add_polyline2d(square(2000), close=True,
                       dxfattribs={"layer": "SLOPE", "extrusion": (0.3, 0.2, 0.9), "elevation": (0, 0, 300)})


def case_bulges(msp):
    # 10 m x 5 m with a semicircular end (bulge 1) and a shallow arc side.
    msp.add_lwpolyline([(0, 0, 0, 0, 0), (10000, 0, 0, 0, 1), (10000, 5000, 0, 0, 0),
                        (0, 5000, 0, 0, -0.25)], format="xyseb", close=True, dxfattribs={"layer": "BULGED"})
    p = msp.add_polyline2d([(0, 10000), (6000, 10000), (6000, 14000), (0, 14000)], close=True,
                           dxfattribs={"layer": "POLY"})
    p.vertices[1].dxf.bulge = 0.5
    p.vertices[3].dxf.bulge = -1.0


def case_blocks(doc, msp):
    desk = doc.blocks.new("DESK", base_point=(500, 250, 0))
    desk.add_lwpolyline(square(1000), close=True, dxfattribs={"layer": "0"})
    desk.add_3dface([(0, 0, 750), (1000, 0, 750), (1000, 500, 750), (0, 500, 750)], dxfattribs={"layer": "TOPS"})
    desk.add_line((0, 0, 0), (0, 0, 750), dxfattribs={"layer": "0"})
    room = doc.blocks.new("ROOM")
    room.add_circle((3000, 3000, 0), 800, dxfattribs={"layer": "0"})
    room.add_blockref("DESK", (1000, 1000, 0), dxfattribs={"rotation": 90})
    room.add_blockref("DESK", (4000, 1000, 0), dxfattribs={"xscale": 2, "yscale": 0.5, "zscale": 1})
    room.add_blockref("desk", (4000, 4000, 0), dxfattribs={"xscale": -1, "rotation": 30})
    msp.add_blockref("ROOM", (20000, 0, 0), dxfattribs={"layer": "ROOMS", "rotation": 30, "xscale": 1.5,
                                                          "yscale": 1.5, "zscale": 1.5})
    msp.add_blockref("ROOM", (0, 20000, 1000), dxfattribs={"layer": "ROOMS", "extrusion": (0, 0, -1)})
    grid = msp.add_blockref("DESK", (0, -10000, 0), dxfattribs={"layer": "GRID", "rotation": 15})
    grid.grid(size=(2, 3), spacing=(2000, 1500))


def case_one_insert(doc, msp):
    box = doc.blocks.new("BOX")
    box.add_3dface([(0, 0, 0), (1000, 0, 0), (1000, 1000, 0), (0, 1000, 0)])
    box.add_3dface([(0, 0, 1000), (1000, 0, 1000), (1000, 1000, 1000), (0, 1000, 1000)])
    msp.add_blockref("BOX", (5000, 5000, 0))


def case_splines(msp):
    msp.add_spline([(0, 0, 0), (2000, 3000, 0), (5000, 2500, 500), (8000, 6000, 0), (9000, 1000, 0)],
                   dxfattribs={"layer": "FIT"})


def case_control_spline(msp):
    msp.add_open_spline([(0, 0, 0), (1000, 4000, 0), (4000, 4000, 1000), (6000, 0, 0), (9000, 2000, 0)], degree=3,
                        dxfattribs={"layer": "CONTROL"})


def case_rational_spline(msp):
    # A quarter circle of radius 5000 as a rational quadratic.
    w = math.sqrt(0.5)
    msp.add_rational_spline([(5000, 0, 0), (5000, 5000, 0), (0, 5000, 0)], [1, w, 1], degree=2,
                            dxfattribs={"layer": "RATIONAL"})


def write(case, path):
    version = "R12" if case == "r12" else "R2000"
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    units = {"metres": 6, "inches": 1, "feet": 2, "millimetres": 4, "centimetres": 5}
    if case in units:
        doc.header["$INSUNITS"] = units[case]
        msp.add_line((0, 0), (1, 0))
    elif case == "unitless":
        doc.header["$INSUNITS"] = 0
        msp.add_line((0, 0), (1, 0))
    elif case == "ocs":
        case_ocs(msp)
    elif case == "bulges":
        case_bulges(msp)
    elif case == "blocks":
        case_blocks(doc, msp)
    elif case == "one_insert":
        case_one_insert(doc, msp)
    elif case == "fit_spline":
        case_splines(msp)
    elif case == "control_spline":
        case_control_spline(msp)
    elif case == "rational_spline":
        case_rational_spline(msp)
    else:
        raise SystemExit("no case " + case)
    doc.saveas(path)


def curve(path):
    doc, _ = recover.readfile(path)
    print("file", path)
    for e in doc.modelspace().query("SPLINE"):
        for v in e.construction_tool().flattening(0.01, segments=16):
            print("point %.6f %.6f %.6f" % (v.x, v.y, v.z))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        for i in range(2, len(sys.argv) - 1, 2):
            write(sys.argv[i], sys.argv[i + 1])
    elif sys.argv[1] == "read":
        read(sys.argv[2])
    elif sys.argv[1] == "curve":
        for path in sys.argv[2:]:
            curve(path)
