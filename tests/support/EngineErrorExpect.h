#pragma once

#include "data/EngineError.h"

#include <gtest/gtest.h>

namespace qz::test {

// The entry an operation raises, or an empty entry when it raises none.
template <typename F>
EngineErrorEntry entryRaisedBy(F&& operation)
{
    try {
        operation();
    } catch (const EngineError& e) {
        return e.entries().value(0);
    }
    return {};
}

inline void expectEntry(const EngineErrorEntry& e, int code, int category, int subcode, int native)
{
    EXPECT_EQ(e.code, code);
    EXPECT_EQ(e.category, category);
    EXPECT_EQ(e.subcode, subcode);
    EXPECT_EQ(e.nativeCode, native);
}

} // namespace qz::test
