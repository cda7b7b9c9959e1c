// RecordBudget: one limit on the bytes that all physics records together may grow to.
//
// A bake takes its record's whole eventual size from the budget when it is prepared, and the
// share goes back when the last holder of the record lets it go; a bake that does not fit is
// refused, so its motion plays without physics rather than the process running out of memory
// later. The library's records share ForAllRecords() (kDefaultBytes); tests may make their own.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

namespace gamelib {

class RecordBudget : public std::enable_shared_from_this<RecordBudget> {
 public:
  static constexpr size_t kDefaultBytes = size_t{512} << 20;

  static std::shared_ptr<RecordBudget> Make(size_t bytes);
  // The budget of the library's bakes.
  static RecordBudget& ForAllRecords();

  // A share of `bytes` held until the returned pointer's last copy goes, or null when it does
  // not fit in what is left.
  std::shared_ptr<const void> Take(size_t bytes);
  size_t Limit() const { return limit_; }
  size_t InUse() const;

 private:
  explicit RecordBudget(size_t bytes) : limit_(bytes) {}
  void Give(size_t bytes);

  const size_t limit_;
  mutable std::mutex mutex_;
  size_t used_ = 0;
};

}  // namespace gamelib
