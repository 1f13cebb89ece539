/*
 * Passes each call on a query, with the query itself, to the renderer that owns it; the owner must
 * be set and outlive the last call.
 */
#include "CGpuQuery.h"

#include "CStateRenderer.h"

CGpuQuery::CGpuQuery(CStateRenderer* owner, uint32_t target, uint32_t glQuery)
    : owner(owner), target(target), glQuery(glQuery)
{}

void CGpuQuery::begin()
{
    owner->beginQuery(this);
}
void CGpuQuery::end()
{
    owner->endQuery(this);
}
int CGpuQuery::result()
{
    return owner->getQueryResult(this);
}
bool CGpuQuery::isAvailable()
{
    return owner->isQueryResultAvailable(this);
}
void CGpuQuery::reserved()
{
    owner->reservedQueryOp(this);
}
