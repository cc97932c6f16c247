#!/usr/bin/env python3
"""Checks a NetCDF file written by r2c-export against the r2c file it came from, read here on its
own, and against the GRIB file quillmere converted into that r2c file, read by ecCodes'
grib_get_data: every cell of every time step, the cells' places, the dates and the hours each step
holds, the missing cells, and the attributes a CF reader relies on.

    check_export.py EXPORT.nc FILE.r2c [--grib FILE.grb --grib-get-data PATH [--kelvin]]

--kelvin: the GRIB temperatures are in kelvin (the configuration's dK). Prints what it checked and
exits 0, or prints the mismatches (the first 20) and exits 1.
"""
import argparse
import datetime
import math
import os
import subprocess
import sys

import netCDF4
import numpy as np

MISSING_GRIB = 9.999e20  # grib_get_data -m: the value printed for a bitmap-missing point

problems = []


def problem(text):
    problems.append(text)


def fields(line):
    """The 8-column fields of a value line, as numbers; '********' (too wide) as NaN."""
    return [float("nan") if line[k:k + 8] == "********" else float(line[k:k + 8]) for k in range(0, len(line), 8)]


def read_r2c(path):
    """The header's keywords, whether it is a yearly total, and its grids as (frame, stamp, rows)."""
    with open(path, newline="") as f:
        lines = [line.rstrip("\r\n") for line in f]
    total = lines[0].startswith(" ")
    header = {}
    i = 0
    while True:
        line = lines[i].strip()
        i += 1
        if line.startswith(":"):
            key, _, value = line[1:].partition(" ")
            if key == "EndHeader":
                break
            header[key] = value.strip()
    nx, ny = int(header["xCount"]), int(header["yCount"])
    grids = []
    if total:
        values = [v for line in lines[i:] for v in fields(line)]
        grids.append((0, None, np.array(values).reshape(ny, nx)))
        return header, total, grids
    while i < len(lines):
        marker = lines[i]
        number = int(marker[6:11])
        stamp = datetime.datetime.strptime(marker.split('"')[1], "%Y/%m/%d  %H:%M")
        rows = [fields(line) for line in lines[i + 1:i + 1 + ny]]
        if lines[i + 1 + ny] != ":EndFrame":
            raise SystemExit(f"{path}: no :EndFrame after frame {number}")
        grids.append((number, stamp, np.array(rows)))
        i += ny + 2
    return header, total, grids


def missing_in_r2c(value, total, variable):
    """How quillmere writes a missing cell: -1 in a precipitation frame, 100 (the upper limit) in a
    temperature frame, a negative sum in a yearly total; a field too wide holds no value either."""
    if np.isnan(value):
        return True
    if total:
        return value < 0
    return value == (-1.0 if variable == "pcp" else 100.0)


def grib_records(grib, grib_get_data):
    """Each record's points as (lat, lon, value), in file order."""
    out = subprocess.run([grib_get_data, "-m", str(MISSING_GRIB), "-F", "%.10g", grib], check=True,
                         capture_output=True, text=True).stdout
    records = []
    for line in out.splitlines():
        if line.startswith("Latitude"):
            records.append([])
            continue
        lat, lon, value = line.split()
        records[-1].append((float(lat), float(lon), float(value)))
    return records


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("export")
    parser.add_argument("r2c")
    parser.add_argument("--grib")
    parser.add_argument("--grib-get-data")
    parser.add_argument("--kelvin", action="store_true")
    args = parser.parse_args()

    header, total, grids = read_r2c(args.r2c)
    variable = "pcp" if total else header["Name"]
    nx, ny = int(header["xCount"]), int(header["yCount"])
    x0, y0 = float(header["xOrigin"]), float(header["yOrigin"])
    dx, dy = float(header["xDelta"]), float(header["yDelta"])

    nc = netCDF4.Dataset(args.export)
    nc.set_auto_mask(True)
    var = nc.variables[variable]

    # What a CF reader relies on.
    expected_attributes = [
        (nc, "Conventions", "CF-1.8"),
        (nc, "source", os.path.basename(args.r2c)),
        (var, "units", "mm" if total else {"pcp": "kg m-2", "tmp": "degC"}[variable]),
        (var, "standard_name", "lwe_thickness_of_precipitation_amount" if total else
         {"pcp": "precipitation_amount", "tmp": "air_temperature"}[variable]),
        (nc.variables["time"], "calendar", "standard"),
        (nc.variables["time"], "bounds", "time_bnds"),
        (nc.variables["lat"], "units", "degrees_north"),
        (nc.variables["lon"], "units", "degrees_east"),
    ]
    for owner, name, value in expected_attributes:
        if getattr(owner, name, None) != value:
            problem(f"attribute {name} is {getattr(owner, name, None)!r}, expected {value!r}")
    if "r2c-export" not in getattr(nc, "history", ""):
        problem("the history does not name r2c-export")
    if var.dimensions != ("time", "lat", "lon"):
        problem(f"{variable} is on {var.dimensions}")
    fill = var._FillValue

    # Cell centres from the header: the origin is the grid's corner, cell k spans origin + k delta
    # to origin + (k + 1) delta; latitudes run north to south in the export, longitudes west to east.
    lat = nc.variables["lat"][:]
    lon = nc.variables["lon"][:]
    file_lat = [y0 + (r + 0.5) * dy for r in range(ny)]
    file_lon = [x0 + (c + 0.5) * dx for c in range(nx)]
    if list(lat) != sorted(file_lat, reverse=True):
        problem(f"lat is {list(lat)}, expected {sorted(file_lat, reverse=True)}")
    if list(lon) != sorted(file_lon):
        problem(f"lon is {list(lon)}, expected {sorted(file_lon)}")
    lat_bnds = nc.variables["lat_bnds"][:]
    for j in range(len(lat)):
        if abs(lat_bnds[j][0] - lat_bnds[j][1]) != abs(dy) or sum(lat_bnds[j]) / 2 != lat[j]:
            problem(f"lat_bnds[{j}] is {list(lat_bnds[j])} for a centre of {lat[j]}")
    if problems:
        return report()
    row_of = {r: list(lat).index(file_lat[r]) for r in range(ny)}
    column_of = {c: list(lon).index(file_lon[c]) for c in range(nx)}

    # The dates: each frame's stamp, and the step from an hour before it.
    time = nc.variables["time"]
    bounds = nc.variables["time_bnds"][:]
    if len(time) != len(grids):
        problem(f"{len(time)} time steps for {len(grids)} grids")
        return report()
    if total:
        year = int(os.path.basename(args.r2c)[:4])
        if time.units != f"hours since {year}-01-01 00:00:00" or list(time[:]) != [4380] or \
                list(bounds[0]) != [0, 8760]:
            problem(f"the total's time is {list(time[:])} {time.units}, bounds {list(bounds[0])}")
    else:
        first = grids[0][1]
        if time.units != f"hours since {first.year}-01-01 00:00:00":
            problem(f"time units {time.units}")
        step = (grids[1][1] - first) if len(grids) > 1 else None
        dates = netCDF4.num2date(time[:], time.units, time.calendar)
        for k, (number, stamp, _) in enumerate(grids):
            if (dates[k].year, dates[k].month, dates[k].day, dates[k].hour, dates[k].minute) != \
                    (stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute):
                problem(f"frame {number}: time {dates[k]}, stamped {stamp}")
            start = netCDF4.num2date(bounds[k][0], time.units, time.calendar)
            end = netCDF4.num2date(bounds[k][1], time.units, time.calendar)
            start = datetime.datetime(start.year, start.month, start.day, start.hour, start.minute)
            end = datetime.datetime(end.year, end.month, end.day, end.hour, end.minute)
            if step is not None and (start != stamp - datetime.timedelta(hours=1) or end != start + step):
                problem(f"frame {number} stamped {stamp}: bounds {start} to {end}")

    # Every cell against the r2c file.
    cells = missing = 0
    for k, (number, _, rows) in enumerate(grids):
        data = var[k]
        raw = np.ma.getdata(data)
        for r in range(ny):
            for c in range(nx):
                j, i = row_of[r], column_of[c]
                value = rows[r][c]
                cells += 1
                if missing_in_r2c(value, total, variable):
                    missing += 1
                    if not np.ma.is_masked(data[j, i]) or raw[j, i] != fill:
                        problem(f"grid {number}, file row {r} column {c}: {data[j, i]} where the r2c has {value}")
                elif np.ma.is_masked(data[j, i]) or raw[j, i] != np.float32(value):
                    problem(f"grid {number}, file row {r} column {c}: {data[j, i]}, the r2c {value}")
    print(f"{cells} cells of {len(grids)} grids as the r2c file holds them, {missing} missing")

    if args.grib:
        check_grib(args, nc, var, lat, lon, total, variable, len(grids))
    return report()


def check_grib(args, nc, var, lat, lon, total, variable, grids):
    """The export's cells at the GRIB's points: the decoded values, scaled as configured (1 here), in
    degrees C for a kelvin year, held to -100..100; summed over the year for a yearly total."""
    records = grib_records(args.grib, args.grib_get_data)
    cell = {}
    for j, y in enumerate(lat):
        for i, x in enumerate(lon):
            cell[(round(float(y), 6), round(float(x) % 360, 6))] = (j, i)
    data = var[:]
    sums = {}
    compared = 0
    for k, record in enumerate(records[:grids if not total else len(records)]):
        for y, x, g in record:
            j, i = cell[(round(y, 6), round(x % 360, 6))]
            gone = g >= MISSING_GRIB
            if total:
                sums.setdefault((j, i), []).append(None if gone else g)
                continue
            value = data[k, j, i]
            if gone:
                if not np.ma.is_masked(value):
                    problem(f"record {k + 1} at {y},{x}: missing in the GRIB, {value} in the export")
                continue
            expected = max(-100.0, min(100.0, g - 273.15)) if args.kelvin else g
            # Half a unit of the r2c's last decimal (3 for precipitation, 2 for temperature), half a
            # unit of the sixth significant digit the decoder's text dump keeps of the value, and
            # single-precision arithmetic on it.
            dump = 0.5 * 10 ** (math.floor(math.log10(abs(g))) - 5) if g != 0 else 0
            tolerance = (0.005 if variable == "tmp" else 0.0005) + dump + 1e-4
            if np.ma.is_masked(value) or abs(float(value) - expected) > tolerance:
                problem(f"record {k + 1} at {y},{x}: {value} in the export, {expected} in the GRIB")
            compared += 1
    for (j, i), values in sums.items():
        value = data[0, j, i]
        if all(v is None for v in values):
            if not np.ma.is_masked(value):
                problem(f"the total at {lat[j]},{lon[i]}: {value}, missing all year in the GRIB")
        elif all(v is not None for v in values):
            expected = sum(values)
            if np.ma.is_masked(value) or abs(float(value) - expected) > 1:
                problem(f"the total at {lat[j]},{lon[i]}: {value}, the GRIB's sum {expected}")
        compared += 1
    print(f"{compared} cells against {len(records)} GRIB records")


def report():
    for text in problems[:20]:
        print(text)
    if problems:
        print(f"{len(problems)} mismatches")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
