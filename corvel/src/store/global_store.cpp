#include "store/global_store.hpp"

#include <QtGlobal>

namespace corvel::store {
namespace {

QPointer<Store>& slot()
{
    static QPointer<Store> store;
    return store;
}

} // namespace

void set_global_store(Store& store)
{
    slot() = &store;
}

Store& global_store()
{
    if (slot().isNull())
        qFatal("corvel::store::Store was read from the global store before it was set");
    return *slot();
}

} // namespace corvel::store
