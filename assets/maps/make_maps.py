#!/usr/bin/env python3
"""Writes the shipped text maps of Dravik (assets/maps/*.txt).

Each map is laid out from a few features (castles, buildings, roads, rivers, forests, mountains)
and made fair by symmetry: every feature is placed twice, once as given and once at the partner
position (the map turned half round, or mirrored), with red and blue swapped. Roads and rivers
are kept as paths; the street, bridge and river letters are chosen from the directions in which
each cell's path leaves it, so every bend and bridge joins its neighbours.

Run it from anywhere: python3 assets/maps/make_maps.py. The output is deterministic.
"""
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ALPHABET = "sStTeEbBrRiIvV-GnlLNaAmuU"
STEP = {"N": (0, -1), "E": (1, 0), "S": (0, 1), "W": (-1, 0)}
OPPOSITE = {"N": "S", "S": "N", "E": "W", "W": "E"}
OWNER_SWAP = {"l": "L", "L": "l", "a": "A", "A": "a", "u": "U", "U": "u"}
BUILDINGS = set("nlLNaAuU")
# Street, then river letters for the direction pairs a path can take through a cell.
STREET = {"EW": "s", "NS": "S", "ES": "t", "SW": "T", "EN": "e", "NW": "E"}
RIVER = {"EW": "r", "NS": "R", "ES": "i", "SW": "I", "EN": "v", "NW": "V"}


def pair_key(dirs):
    return "".join(sorted(dirs, key="ENSW".index)) if dirs else ""


class Map:
    def __init__(self, name, width, height, symmetry, seed):
        self.name, self.w, self.h, self.symmetry = name, width, height, symmetry
        self.rng = random.Random(seed)
        self.ground = [["-"] * width for _ in range(height)]
        self.road = {}
        self.river = {}
        self.buildings = {}

    # The partner of a cell and of a direction under the map's symmetry.
    def partner(self, x, y):
        if self.symmetry == "turn":
            return self.w - 1 - x, self.h - 1 - y
        if self.symmetry == "mirror-x":
            return self.w - 1 - x, y
        return x, self.h - 1 - y  # mirror-y

    def partner_dir(self, d):
        if self.symmetry == "turn":
            return OPPOSITE[d]
        if self.symmetry == "mirror-x":
            return {"E": "W", "W": "E"}.get(d, d)
        return {"N": "S", "S": "N"}.get(d, d)

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def put(self, x, y, letter):
        """Ground letter (grass, forest, mountain) at a cell and its partner."""
        for (px, py) in {(x, y), self.partner(x, y)}:
            if self.inside(px, py):
                self.ground[py][px] = letter

    def building(self, x, y, letter):
        assert self.inside(x, y), (self.name, x, y)
        self.buildings[(x, y)] = letter
        px, py = self.partner(x, y)
        other = OWNER_SWAP.get(letter, letter)
        assert (px, py) != (x, y) or other == letter, (self.name, "owned building on the axis", x, y)
        self.buildings[(px, py)] = other

    def move_building(self, frm, to):
        """A building moved off its symmetric place, where the map must favour one side a little."""
        assert frm in self.buildings and to not in self.buildings, (self.name, frm, to)
        self.buildings[to] = self.buildings.pop(frm)

    def _path(self, layer, points, skip_river=False):
        cells = []
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            assert x0 == x1 or y0 == y1, (self.name, "segments run straight", (x0, y0), (x1, y1))
            dx = (x1 > x0) - (x1 < x0)
            dy = (y1 > y0) - (y1 < y0)
            x, y = x0, y0
            while (x, y) != (x1, y1):
                cells.append(((x, y), (x + dx, y + dy)))
                x, y = x + dx, y + dy
        for a, b in cells:
            d = next(k for k, v in STEP.items() if v == (b[0] - a[0], b[1] - a[1]))
            for (p, q, e) in ((a, b, d), (self.partner(*a), self.partner(*b), self.partner_dir(d))):
                if skip_river and (p in self.river or q in self.river):
                    continue  # a ford: foot soldiers wade, the road stops at both banks
                if self.inside(*p):
                    layer.setdefault(p, set()).add(e)
                if self.inside(*q):
                    layer.setdefault(q, set()).add(OPPOSITE[e])

    def road_path(self, *points, ford=False):
        self._path(self.road, list(points), skip_river=ford)

    def river_path(self, *points):
        self._path(self.river, list(points))

    def blob(self, letter, cx, cy, radius, density=0.75):
        """A patch of forest or mountains around (cx, cy), ragged at its edge."""
        for y in range(cy - radius, cy + radius + 1):
            for x in range(cx - radius, cx + radius + 1):
                if not self.inside(x, y):
                    continue
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= radius * 0.6 or (d <= radius + 0.5 and self.rng.random() < density):
                    self.put(x, y, letter)

    def ridge(self, letter, points, thickness=1, gaps=()):
        """A line of mountains (or forest) along straight segments; gaps are passes left open."""
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            n = max(abs(x1 - x0), abs(y1 - y0))
            for i in range(n + 1):
                x = round(x0 + (x1 - x0) * i / n)
                y = round(y0 + (y1 - y0) * i / n)
                for ox in range(thickness):
                    for oy in range(thickness):
                        if (x + ox, y + oy) not in gaps and self.rng.random() < 0.9:
                            if self.inside(x + ox, y + oy):
                                self.put(x + ox, y + oy, letter)

    def letters(self):
        grid = [row[:] for row in self.ground]
        for (x, y), dirs in self.river.items():
            key = pair_key(dirs)
            if len(dirs) == 1:  # the river leaves the map here
                key = "EW" if key in "EW" else "NS"
            assert key in RIVER, (self.name, "river must not fork", x, y, key)
            grid[y][x] = RIVER[key]
        for (x, y), dirs in self.road.items():
            if (x, y) in self.river:
                river = pair_key(self.river[(x, y)])
                key = pair_key(dirs)
                if key == "EW" and river == "NS":
                    grid[y][x] = "b"
                elif key == "NS" and river == "EW":
                    grid[y][x] = "B"
                else:
                    raise AssertionError((self.name, "bridges cross a straight river at right angles", x, y))
                continue
            key = pair_key(dirs)
            if len(dirs) > 2:  # a junction: the through road is drawn, the branch meets its side
                key = "EW" if {"E", "W"} <= dirs else "NS" if {"N", "S"} <= dirs else key[:2]
            elif len(dirs) == 1:
                key = "EW" if key in "EW" else "NS"
            grid[y][x] = STREET.get(key, "s")
        for (x, y), letter in self.buildings.items():
            assert (x, y) not in self.river, (self.name, "no building in a river", x, y)
            grid[y][x] = letter
        return grid

    def write(self):
        grid = self.letters()
        check(self, grid)
        path = os.path.join(HERE, self.name + ".txt")
        with open(path, "w") as out:
            out.write(f"{self.w} {self.h}\n")
            for row in grid:
                out.write("".join(row) + "\n")
        print(f"wrote {path}")


# --- checks the map tests make too, so a bad layout is caught while it is made -----------------
COST = {  # class -> letters a unit of that class cannot enter
    "foot": "",
    "mounted": "rRiIvVm",
    "siege": "rRiIvVm",
}


def check(m, grid):
    where = {c: [(x, y) for y in range(m.h) for x in range(m.w) if grid[y][x] == c] for c in "uUaAnN"}
    assert len(where["u"]) == 1 and len(where["U"]) == 1, (m.name, "one castle each")
    for own, castle in (("a", "u"), ("A", "U")):
        cx, cy = where[castle][0]
        assert any(abs(x - cx) + abs(y - cy) <= 6 for x, y in where[own]), (m.name, "barracks near castle")
    assert where["n"] and where["N"], (m.name, "neutral villages and barracks")
    start, goal = where["u"][0], where["U"][0]
    for cls, blocked in COST.items():
        seen, todo = {start}, [start]
        while todo:
            x, y = todo.pop()
            for dx, dy in STEP.values():
                nx, ny = x + dx, y + dy
                if m.inside(nx, ny) and (nx, ny) not in seen and grid[ny][nx] not in blocked:
                    seen.add((nx, ny))
                    todo.append((nx, ny))
        assert goal in seen, (m.name, cls, "cannot reach the enemy castle")
        if cls == "mounted":
            for c in "nNlLaA":
                for p in where.get(c, [(x, y) for y in range(m.h) for x in range(m.w) if grid[y][x] == c]):
                    assert p in seen, (m.name, "building out of reach", c, p)


# --- the maps ----------------------------------------------------------------------------------
def micro_zem():
    """One screen: two rivers with a bridge each, the centre held by neutral buildings."""
    m = Map("MicroZem", 20, 11, "turn", 1)
    m.blob("G", 8, 1, 1)
    m.blob("G", 4, 9, 1)
    m.put(11, 3, "m")
    m.put(12, 3, "m")
    m.put(8, 8, "G")
    m.river_path((6, 0), (6, 10))
    m.road_path((2, 5), (17, 5))
    m.road_path((9, 5), (9, 2))  # to the neutral barracks
    m.building(2, 5, "u")
    m.building(3, 3, "a")
    m.building(1, 8, "l")
    m.building(9, 2, "N")
    m.building(11, 1, "n")
    m.building(4, 7, "n")
    # Red moves first, and on a map this small that is worth more than a village: between computer
    # players laid out symmetrically, red won two wars in three that were decided. The neutral
    # village nearest red's castle stands three tiles further off, in the corner, which brings red's
    # share to about half (dravik-arena, docs/ai.md).
    m.move_building((4, 7), (4, 10))
    return m


def twin_fords():
    """A river down the middle with one bridge and two fords; forests on both banks."""
    m = Map("TwinFords", 31, 21, "mirror-x", 2)
    for cx, cy, r in ((9, 3, 2), (10, 16, 2), (4, 15, 1), (12, 9, 1)):
        m.blob("G", cx, cy, r)
    m.ridge("m", [(6, 0), (8, 1)])
    m.ridge("m", [(6, 20), (8, 19)])
    m.river_path((15, 0), (15, 20))
    m.road_path((3, 10), (27, 10))  # the bridge
    m.road_path((7, 10), (7, 4), (14, 4), (16, 4), (23, 4), (23, 10), ford=True)
    m.road_path((7, 10), (7, 16), (14, 16), (16, 16), (23, 16), (23, 10), ford=True)
    m.building(3, 10, "u")
    m.building(4, 8, "a")
    m.building(4, 12, "a")
    m.building(2, 4, "l")
    m.building(11, 4, "n")
    m.building(11, 16, "n")
    m.building(12, 11, "N")
    m.building(1, 18, "n")
    return m


def highlands():
    """Mountain ranges with passes; a winding river in the lowland between them."""
    m = Map("Highlands", 40, 30, "turn", 3)
    m.ridge("m", [(0, 9), (8, 9), (14, 5), (16, 0)], thickness=2, gaps={(9, 9), (10, 8), (9, 8), (10, 9)})
    m.ridge("m", [(22, 14), (26, 10), (30, 10)], thickness=2)
    for cx, cy, r in ((4, 4, 2), (20, 4, 3), (12, 15, 2), (30, 4, 2), (3, 22, 2)):
        m.blob("G", cx, cy, r)
    m.river_path((0, 19), (11, 19), (11, 23), (20, 23), (20, 29))
    m.road_path((5, 14), (15, 14), (15, 26), (34, 26), (34, 15))
    m.road_path((5, 14), (5, 3), (9, 3))
    m.road_path((15, 20), (24, 20), (24, 17))
    m.building(5, 14, "u")
    m.building(7, 12, "a")
    m.building(2, 14, "l")
    m.building(9, 3, "n")
    m.building(24, 17, "N")
    m.building(8, 20, "n")
    m.building(18, 2, "n")
    m.building(27, 4, "N")
    return m


def scatter(m, letter, count, radii, avoid=()):
    """Forests or mountains dropped at random, kept off the given cells and their surroundings."""
    placed = 0
    while placed < count:
        x, y = m.rng.randrange(m.w), m.rng.randrange(m.h)
        r = m.rng.randint(*radii)
        if any(abs(x - ax) <= r + 2 and abs(y - ay) <= r + 2 for ax, ay in avoid):
            continue
        m.blob(letter, x, y, r)
        placed += 1


def delta():
    """A wide river across the centre, bridged in the middle, and two river loops with pockets of
    villages in them, reached over bridges or by wading."""
    m = Map("Delta", 63, 41, "turn", 4)
    keep = [(5, 33), (57, 7), (31, 20), (7, 30)]
    scatter(m, "G", 14, (1, 3), keep)
    scatter(m, "m", 6, (1, 2), keep)
    m.river_path((0, 16), (14, 16), (14, 20), (48, 20), (48, 24), (62, 24))
    m.river_path((24, 0), (24, 10), (40, 10), (40, 0))
    m.road_path((5, 33), (12, 33), (12, 27), (31, 27), (31, 13), (50, 13), (50, 7), (57, 7))
    m.road_path((31, 13), (31, 3))  # over the loop's bridge to the barracks in the pocket
    m.road_path((12, 27), (5, 27), (5, 8), (16, 8))  # north over the river to the west villages
    m.road_path((16, 8), (21, 8), (21, 6), (27, 6), ford=True)  # a ford into the pocket
    m.building(5, 33, "u")
    m.building(7, 31, "a")
    m.building(9, 35, "a")
    m.building(2, 30, "l")
    m.building(31, 3, "N")
    m.building(27, 6, "n")
    m.building(36, 7, "n")
    m.building(16, 8, "n")
    m.building(4, 4, "n")
    m.building(20, 26, "n")
    m.building(10, 18, "N")
    m.building(24, 34, "n")
    return m


def frontier():
    """Two kingdoms across a river that winds corner to corner, crossed by many bridges; a broken
    line of hills runs beside it."""
    m = Map("Frontier", 95, 63, "turn", 5)
    keep = [(10, 50), (14, 47), (47, 31)]
    scatter(m, "G", 30, (1, 4), keep)
    scatter(m, "m", 8, (1, 2), keep)
    # Hills from the south-west corner towards the centre, with open ground where the roads pass.
    passes = {(x, y) for x in range(44, 51) for y in range(28, 35)}
    passes |= {(x, y) for x in range(26, 31) for y in range(41, 47)}
    m.ridge("m", [(10, 62), (28, 44), (47, 31)], thickness=2, gaps=passes)
    m.river_path((0, 36), (20, 36), (20, 26), (36, 26), (36, 14), (52, 14), (52, 0))
    m.road_path((10, 50), (28, 50), (28, 40), (40, 40), (40, 31), (54, 31), (54, 22), (66, 22),
                (66, 12), (84, 12))
    m.road_path((10, 50), (10, 30), (30, 30), (30, 20), (44, 20), (44, 8), (60, 8))  # north road
    m.road_path((10, 30), (10, 10), (22, 10))
    m.road_path((28, 50), (28, 57), (47, 57), (47, 50))
    m.building(10, 50, "u")
    m.building(13, 48, "a")
    m.building(8, 53, "a")
    m.building(6, 47, "l")
    m.building(15, 55, "l")
    m.building(22, 10, "N")
    m.building(14, 14, "n")
    m.building(25, 32, "n")
    m.building(40, 36, "N")
    m.building(47, 50, "n")
    m.building(60, 8, "n")
    m.building(35, 57, "n")
    m.building(3, 26, "n")
    m.building(46, 17, "N")
    return m


def kingdoms():
    """The largest map the format holds: corner castles, a ring road, four rivers and the forests,
    hills and villages of a whole country between them."""
    m = Map("Kingdoms", 127, 127, "turn", 6)
    keep = [(12, 114), (63, 63), (16, 110)]
    scatter(m, "G", 70, (1, 5), keep)
    scatter(m, "m", 22, (1, 3), keep)
    m.ridge("m", [(30, 30), (52, 52)], thickness=2, gaps={(x, y) for x in range(38, 45) for y in range(38, 45)})
    m.ridge("m", [(70, 10), (96, 24)], thickness=2)
    m.river_path((0, 80), (36, 80), (36, 96), (60, 96), (60, 126))
    m.river_path((0, 40), (20, 40), (20, 20), (44, 20), (44, 0))
    # The ring road and the roads through the middle.
    m.road_path((12, 114), (12, 100), (12, 60), (12, 12), (63, 12))
    m.road_path((12, 114), (50, 114), (50, 88), (63, 88), (63, 63))
    m.road_path((12, 60), (40, 60), (40, 70), (63, 70))
    m.road_path((12, 100), (28, 100), (28, 88))
    m.road_path((63, 12), (63, 30), (82, 30), (82, 50), (100, 50), ford=True)
    m.road_path((40, 60), (40, 41), (30, 41), (30, 10), ford=True)
    m.building(12, 114, "u")
    m.building(15, 111, "a")
    m.building(9, 117, "a")
    m.building(6, 110, "l")
    m.building(18, 118, "l")
    m.building(28, 88, "N")
    m.building(63, 63, "n")
    m.building(40, 70, "n")
    m.building(12, 30, "n")
    m.building(30, 10, "N")
    m.building(100, 50, "n")
    m.building(48, 104, "n")
    m.building(70, 110, "N")
    m.building(30, 60, "n")
    m.building(92, 114, "n")
    return m


MAPS = [micro_zem, twin_fords, highlands, delta, frontier, kingdoms]

if __name__ == "__main__":
    for make in MAPS:
        make().write()
