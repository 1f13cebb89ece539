#pragma once

#include <cstdint>

class CStateRenderer;

// A GPU query made by the renderer; it forwards to its owner.
class CGpuQuery
{
public:
    CGpuQuery(CStateRenderer* owner, uint32_t target, uint32_t glQuery);

    void begin();
    void end();
    int result();        // the query's result; the query is inactive afterwards
    bool isAvailable();  // true when the result is ready
    void reserved();

    CStateRenderer* owner;
    uint32_t target;  // GL query target
    uint32_t glQuery;
    bool active = false;  // between begin and result
};
