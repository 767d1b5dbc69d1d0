#!/usr/bin/python3
"""Writes the DXF edge cases of the reader tests with ezdxf (python3-ezdxf).

Run from this folder: /usr/bin/python3 make_dxf_cases.py
The files are committed beside this script; the tests read them.
"""
import ezdxf


def save(doc, name):
    doc.saveas(name)


def lwpolyline():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (4000, 0), (4000, 3000), (0, 3000)], close=True,
                       dxfattribs={"layer": "WALLS", "thickness": 2700, "elevation": 500})
    msp.add_lwpolyline([(0, 5000), (1000, 5000), (1000, 6000)], close=False,
                       dxfattribs={"layer": "FENCE", "thickness": 1200})
    save(doc, "lwpolyline_thickness.dxf")


def splines():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    planar = msp.add_open_spline([(0, 0, 0), (1000, 2000, 0), (3000, 2000, 0), (4000, 0, 0)], degree=3)
    planar.dxf.flags = 8
    planar.dxf.layer = "PLANAR"
    linear = msp.add_open_spline([(0, 0, 100), (1000, 0, 100), (1000, 1000, 100)], degree=1)
    linear.dxf.flags = 8 | 16
    linear.dxf.layer = "LINEAR"
    save(doc, "splines.dxf")


def meshes():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    # A 3 x 3 mesh closed in both directions (flags 1 and 32).
    closed = msp.add_polymesh(size=(3, 3), dxfattribs={"layer": "CLOSED"})
    closed.close(m_close=True, n_close=True)
    for i in range(3):
        for j in range(3):
            closed.set_mesh_vertex((i, j), (j * 1000, i * 1000, (i * j) * 100))
    # A 40 x 40 mesh: 1,600 vertices.
    big = msp.add_polymesh(size=(40, 40), dxfattribs={"layer": "BIG"})
    for i in range(40):
        for j in range(40):
            big.set_mesh_vertex((i, j), (j * 100, i * 100, 0))
    # A polyface of two triangles (1, 2, -3) and (3, 4, 1) sharing the
    # invisible edge 3-1.
    pf = msp.add_polyface(dxfattribs={"layer": "POLYFACE"})
    pf.append_faces([[(0, 0, 0), (1000, 0, 0), (1000, 1000, 0)], [(1000, 1000, 0), (0, 1000, 0), (0, 0, 0)]])
    pf.optimize()
    records = [v for v in pf.vertices if v.is_face_record]
    records[0].dxf.vtx2 = -abs(records[0].dxf.vtx2)
    save(doc, "meshes.dxf")


def circles_solids_layers():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_circle((0, 0, 500), 1000, dxfattribs={"layer": "COLUMNS", "thickness": 3000})
    msp.add_arc((5000, 0, 0), 1000, 350, 10, dxfattribs={"layer": "ARCS"})
    msp.add_solid([(0, 0, 0), (1000, 0, 0), (0, 1000, 0)], dxfattribs={"layer": "SOLIDS", "thickness": 500})
    msp.add_solid([(2000, 0, 0), (3000, 0, 0), (2000, 1000, 0), (3000, 1000, 0)],
                  dxfattribs={"layer": "SOLIDS", "thickness": 500})
    msp.add_solid([(5000, 0, 0), (6000, 0, 0), (5000, 1000, 0)], dxfattribs={"layer": "SOLIDS"})
    msp.add_line((0, 0, 0), (1000, 0, 0), dxfattribs={"layer": "WALLS", "color": 1})
    msp.add_line((0, 1000, 0), (1000, 1000, 0), dxfattribs={"layer": "roof-level2", "color": 3})
    msp.add_line((0, 2000, 0), (1000, 2000, 0), dxfattribs={"layer": "roof-level2"})
    save(doc, "circles_solids_layers.dxf")


lwpolyline()
splines()
meshes()
circles_solids_layers()
