/*
 * Walks class records from child to parent and supplies the root record, whose null parent ends
 * each walk.
 */
#include "platform/core/Object.h"

bool TClassRecord::InheritsFrom(const TClassRecord* ancestor) const
{
    for (const TClassRecord* c = this; c; c = c->Parent)
        if (c == ancestor)
            return true;
    return false;
}

TObject::~TObject() = default;

TClass TObject::StaticClass()
{
    static const TClassRecord record{"TObject", nullptr, nullptr};
    return &record;
}

void TObject::Free(TObject* object)
{
    if (!object)
        return;
    // Must come before delete: once the destructors run, overrides in derived classes are no
    // longer reached.
    object->BeforeDestruction();
    delete object;
}

T_CLASS_IMPL(TPersistent)
