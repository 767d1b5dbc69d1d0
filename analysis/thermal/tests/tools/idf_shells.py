#!/usr/bin/env python3
"""Reads an EnergyPlus input file on its own terms (no code shared with the
program that wrote it) and prints what its geometry holds, one fact a line:

  surfaces <sum of the heat-transfer surfaces' areas, m2>
  subsurfaces <sum of the windows' and doors' areas, m2>
  zone <name> <volume in its ZONE object> <volume its surfaces enclose>
  target <name> <problem>          for an inter-zone surface whose target
                                   is missing, does not name it back, or
                                   differs from it in area

The enclosed volume is the divergence theorem over the zone's surfaces with
their corners taken counter-clockwise seen from outside (the file's
declared convention): a zone whose surfaces close a shell facing out gives
its volume; "autocalculate" volumes print as -1.
"""
import sys


def objects(text):
    body = []
    for line in text.splitlines():
        cut = line.find('!')
        body.append(line if cut < 0 else line[:cut])
    for chunk in ' '.join(body).split(';'):
        fields = [f.strip() for f in chunk.split(',')]
        if fields and fields[0]:
            yield fields[0].upper(), fields[1:]


def area_and_volume(points):
    nx = ny = nz = 0.0
    volume = 0.0
    count = len(points)
    for i in range(count):
        ax, ay, az = points[i]
        bx, by, bz = points[(i + 1) % count]
        nx += ay * bz - az * by
        ny += az * bx - ax * bz
        nz += ax * by - ay * bx
    for i in range(1, count - 1):
        (ax, ay, az), (bx, by, bz), (cx, cy, cz) = points[0], points[i], points[i + 1]
        volume += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx)
    return 0.5 * (nx * nx + ny * ny + nz * nz) ** 0.5, volume / 6.0


def corners(fields, first):
    count = int(float(fields[first]))
    values = [float(v) for v in fields[first + 1:first + 1 + 3 * count]]
    return [tuple(values[3 * i:3 * i + 3]) for i in range(count)]


def main(path):
    with open(path, encoding='latin-1') as f:
        text = f.read()
    declared, enclosed = {}, {}
    surfaces = {}
    total = sub = 0.0
    for keyword, fields in objects(text):
        if keyword == 'ZONE':
            declared[fields[0]] = -1.0 if fields[8].lower() == 'autocalculate' else float(fields[8])
            enclosed.setdefault(fields[0], 0.0)
        elif keyword == 'SURFACE:HEATTRANSFER':
            area, volume = area_and_volume(corners(fields, 9))
            total += area
            zone = fields[3]
            enclosed[zone] = enclosed.get(zone, 0.0) + volume
            surfaces[fields[0]] = (fields[4], fields[5], area)
        elif keyword == 'SURFACE:HEATTRANSFER:SUB':
            area, _ = area_and_volume(corners(fields, 9))
            sub += area
    print('surfaces %.6f' % total)
    print('subsurfaces %.6f' % sub)
    for zone in sorted(declared):
        print('zone %s %.6f %.6f' % (zone, declared[zone], enclosed.get(zone, 0.0)))
    for name, (outside, target, area) in sorted(surfaces.items()):
        if outside != 'OtherZoneSurface':
            continue
        if target not in surfaces:
            print('target %s missing' % name)
        elif surfaces[target][1] != name:
            print('target %s not-named-back' % name)
        elif abs(surfaces[target][2] - area) > 1e-4 * max(area, 1.0):
            print('target %s area %.6f %.6f' % (name, area, surfaces[target][2]))


if __name__ == '__main__':
    main(sys.argv[1])
