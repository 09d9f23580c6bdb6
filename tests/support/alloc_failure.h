// Makes the n-th allocation from now throw std::bad_alloc, to test that code
// cleans up after a failed allocation part way through its work.
#pragma once

#include <cstddef>

namespace alloc_failure {

// Arms the failure: the allocation after `successes` more succeed throws.
void FailAfter(long successes);
void Disarm();
// True once an armed failure has been thrown.
bool Fired();

}  // namespace alloc_failure
