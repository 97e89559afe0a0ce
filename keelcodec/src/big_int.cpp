/*
 * Keeps a BigInt inside the raw bytes of a BigIntSlot: each constructor builds one in storage_,
 * get() reaches it, and assignment and comparison go through get(). Because every constructor
 * leaves a live integer behind, the destructor can destroy it unconditionally.
 */
#include "keelcodec/big_int.hpp"

#include <memory>
#include <new>
#include <type_traits>

namespace keelcodec {

static_assert(std::is_nothrow_move_constructible_v<BigInt> && std::is_nothrow_move_assignable_v<BigInt>,
              "a LONG node moves without throwing, as every other node does");

BigIntSlot::BigIntSlot(BigInt&& value) noexcept
{
    static_assert(sizeof(BigInt) <= size && alignof(BigInt) <= alignment, "the slot must hold a BigInt");
    std::construct_at(reinterpret_cast<BigInt*>(storage_), std::move(value));
}

BigInt& BigIntSlot::get()
{
    // storage_ is declared as raw storage, so std::launder is needed to get a usable pointer to
    // the BigInt constructed there.
    return *std::launder(reinterpret_cast<BigInt*>(storage_));
}

const BigInt& BigIntSlot::get() const
{
    return *std::launder(reinterpret_cast<const BigInt*>(storage_));
}

BigIntSlot::BigIntSlot(const BigIntSlot& other)
{
    std::construct_at(reinterpret_cast<BigInt*>(storage_), other.get());
}

BigIntSlot::BigIntSlot(BigIntSlot&& other) noexcept
{
    // The source keeps a moved-from BigInt that is still alive, so its own destructor still has
    // something to destroy.
    std::construct_at(reinterpret_cast<BigInt*>(storage_), std::move(other.get()));
}

// The integer's own assignment, which takes self-assignment, does the work.
BigIntSlot& BigIntSlot::operator=(const BigIntSlot& other) // NOLINT(bugprone-unhandled-self-assignment)
{
    get() = other.get();
    return *this;
}

BigIntSlot& BigIntSlot::operator=(BigIntSlot&& other) noexcept
{
    get() = std::move(other.get());
    return *this;
}

BigIntSlot::~BigIntSlot()
{
    std::destroy_at(&get());
}

bool operator==(const BigIntSlot& a, const BigIntSlot& b)
{
    return a.get() == b.get();
}

MarshalValue::MarshalValue(BigInt value) : payload(std::in_place_type<BigIntSlot>, std::move(value)) {}

} // namespace keelcodec
