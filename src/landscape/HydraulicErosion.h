// Hydraulic erosion: droplets of water run downhill over a HeightField, pick up sediment where
// they speed up and drop it where they slow down or fill a pit. Sediment is counted in whole
// field units, so every unit a droplet takes is put down again somewhere or counted as carried
// off the field's edge (or out to sea); the droplets follow a fixed pseudo-random sequence
// from a seed.
#pragma once

#include "landscape/HeightField.h"

#include <cstdint>

// What becomes of a droplet's sediment when its next step would leave the field (reach a cell
// with a corner that is not part of it).
enum class SedimentAtEdge {
    leaves,   // carried away and counted as lost: the water runs off the landscape
    settles,  // put down where the droplet stands: the field is a window that keeps its material
};

struct HydraulicSettings {
    int lifetime = 48;           // steps a droplet takes at most, one grid step each
    double inertia = 0.3;        // how much of its direction a droplet keeps against the slope
    double capacity = 2.0;       // world units carried per unit of slope (drop over run), speed and water
    double minCapacity = 0.02;   // world units a droplet can carry even on level ground
    double erosion = 0.15;       // share of the free capacity taken from the ground a step
    double deposition = 0.2;     // share of the surplus put down a step
    double evaporation = 0.03;   // share of the water lost a step
    double gravity = 4.0;        // how fast a drop in height turns into speed
    double maxTake = 2.0;        // world units a step may take, at most
    double radius = 2.0;         // grid steps round the droplet that material is taken from
    SedimentAtEdge atEdge = SedimentAtEdge::leaves;
    // Ground at or below this height (field units) is sea: a droplet whose next cell has all
    // four corners there has reached it, and its sediment is carried out to sea and counted
    // as lost, whatever `atEdge` says; no droplet starts in the sea. Below 0: no sea.
    int32_t seaLevel = -1;
};

// In field units.
struct HydraulicTally {
    int64_t droplets = 0;
    int64_t eroded = 0;     // taken from the ground
    int64_t deposited = 0;  // put down again
    int64_t lost = 0;       // carried off the field's edge
};

// Runs droplets `first` .. `first + count - 1` of the sequence that `seed` names: droplet k
// draws from its own generator, seeded from `seed` and k. A field within the furthest a
// droplet reaches from its start in its life (its lifetime and take radius, a few grid steps
// over) runs the droplets one after another in order of k, so there a run split into several
// calls gives the same result as one. A wider field runs them in batches of up to 65536 and
// each batch in legs of a few steps: every droplet takes its first leg, then every droplet
// still running its second, and so on; in a
// leg the droplets go by square tiles in four interleaved sets (by column and row modulo 2)
// that lie too far apart to touch the same point, each tile's droplets in order of k, and
// the tiles of a set at once on the worker threads, so the result is the same bytes with any
// number of threads. Each droplet starts at a random place in a random cell whose
// four corners are present (and not all sea), runs downhill with inertia, and at the end of
// its life puts all it still carries down where it stands. What it takes from a point, or puts on it, is scaled
// by the weights there; no point goes below 0 or above kFieldCeiling. Afterwards the field's
// total is what it was less `tally.lost` (added to the tally).
void hydraulicErosion(HeightField& field, const HydraulicSettings& settings, uint64_t seed, int64_t first,
                      int64_t count, HydraulicTally& tally);
