// How a nav mesh is voxelised and which agent it is made for. Defaults suit a human-sized soldier.
#pragma once
#include <cstdint>

namespace platform {

struct NavBuildSettings {
    float agentRadius = 0.6f;
    float agentHeight = 2.0f;
    float agentClimb = 0.9f;  // highest step the agent walks up
    float agentSlope = 45.0f; // steepest walkable slope, degrees
    float cellSize = 0.3f;    // voxel size across
    float cellHeight = 0.2f;  // voxel size up
    int tileSize = 64;        // tile edge in cells
    float regionMinSize = 8;  // islands smaller than this (cells across) are dropped
    float regionMergeSize = 20;
    float edgeMaxLength = 12;       // metres
    float edgeMaxError = 1.3f;      // cells
    float detailSampleDistance = 6; // cells
    float detailSampleMaxError = 1; // cells of height

    // Values a builder can work with: positive sizes, slopes inside 0..90.
    NavBuildSettings sanitised() const;
    uint64_t hash() const;
};

} // namespace platform
