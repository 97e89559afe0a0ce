/*
 * Spells out by hand one labelled JSON sample for each kind of value that is no plain dict.
 */
#include "corvel-core/tests/testing/typed_forms.hpp"

namespace corvel_core::testing {

std::vector<TypedForm> typed_forms()
{
    using corvel_core::Json;
    // The reduce record states all six of its members, with null or an empty array where it
    // carries nothing.
    return {
        {"tuple", Json{{"tuple", Json::array({"long:5", 1})}}},
        {"list", Json::array({1, 2})},
        {"instance", Json{{"instance", Json{{"class", "cls"}, {"state", 1}}}}},
        {"reduce", Json{{"reduce", Json{{"newobj", false},
                                        {"callable", "global:f"},
                                        {"args", Json{{"tuple", Json::array()}}},
                                        {"state", nullptr},
                                        {"list_items", Json::array()},
                                        {"dict_items", Json::array()}}}}},
        {"callback", Json{{"callback", 1}}},
    };
}

} // namespace corvel_core::testing
