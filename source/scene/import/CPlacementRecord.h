#pragma once

#include "Matrix4.h"

#include <string>

// A CameraNode or LightNode as the OpenGEX importer reads it: which object it places and where.
class CPlacementRecord
{
public:
    CPlacementRecord() : local(new Matrix4()) {}
    ~CPlacementRecord() { delete local; }
    CPlacementRecord(const CPlacementRecord&) = delete;
    CPlacementRecord& operator=(const CPlacementRecord&) = delete;

    std::string objectRef;
    Matrix4* local;  // the Transform; identity without one
    std::string name;
};
