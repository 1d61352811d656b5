#include "same_bytes.hpp"

#include <gtest/gtest.h>

#include "table_text.hpp"

namespace zenota::e2e {

void expect_same_bytes_as(const std::string& reference, const std::vector<ArgumentSet>& sets) {
  for (const ArgumentSet& set : sets) {
    SCOPED_TRACE(set.what);
    const TableRun tested = run_in_fresh_directory(set.args);
    const TableRun native = run_in_fresh_directory(set.args, Output::captured, reference);
    ASSERT_EQ(tested.process.setup_error, "");
    ASSERT_EQ(native.process.setup_error, "");
    EXPECT_EQ(tested.process.signal, 0);
    EXPECT_EQ(tested.process.exit_status, native.process.exit_status);
    EXPECT_EQ(tested.process.output, native.process.output);
    EXPECT_EQ(tested.table.has_value(), native.table.has_value());
    if (tested.table && native.table) {
      EXPECT_EQ(tested.table->size(), native.table->size());
      EXPECT_TRUE(*tested.table == *native.table) << "the tables differ";
    }
  }
}

}  // namespace zenota::e2e
