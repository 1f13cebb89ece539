/*
 * Keeps one pointer to the port made last, for running() to hand out.
 */
#include "ActivityPort.h"

namespace {
CActivityPort* runningPort = nullptr;
}

CActivityPort::CActivityPort()
{
    runningPort = this;
}

CActivityPort::~CActivityPort()
{
    if (runningPort == this)
        runningPort = nullptr;
}

CActivityPort* CActivityPort::running()
{
    return runningPort;
}
