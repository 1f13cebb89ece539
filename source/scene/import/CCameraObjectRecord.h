#pragma once

#include "Matrix4.h"

#include <string>

// A CameraObject as the OpenGEX importer reads it: its name and its perspective projection.
class CCameraObjectRecord
{
public:
    CCameraObjectRecord() = default;
    ~CCameraObjectRecord() { delete projection; }
    CCameraObjectRecord(const CCameraObjectRecord&) = delete;
    CCameraObjectRecord& operator=(const CCameraObjectRecord&) = delete;

    std::string name;
    Matrix4* projection = nullptr;
};
