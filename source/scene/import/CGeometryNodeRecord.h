#pragma once

#include "Matrix4.h"

#include <cstdint>
#include <string>
#include <vector>

// What the OpenGEX importer reads of one GeometryNode. The build of the drawable nodes takes
// local over (and clears it here) and points the node's frame times at keyTimes, which stays
// the record's.
class CGeometryNodeRecord
{
public:
    CGeometryNodeRecord() : local(new Matrix4()) {}
    ~CGeometryNodeRecord()
    {
        delete local;
        delete[] keyTimes;
    }
    CGeometryNodeRecord(const CGeometryNodeRecord&) = delete;
    CGeometryNodeRecord& operator=(const CGeometryNodeRecord&) = delete;

    std::string name;
    bool useMist = true;
    std::vector<std::string> materialRefs;  // in the order found
    Matrix4* local;                         // the Transform; identity without one
    float* keyTimes = nullptr;              // keyCount frame times (new[]) or null
    float lastKeyTime = 0.0f;
    int32_t keyCount = 0;
    std::string objectRef;  // the GeometryObject placed
};
