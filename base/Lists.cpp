/*
 * Builds the index error, putting index and count in message and fields.
 */
#include "base/Lists.h"

EListError::EListError(int32_t AIndex, int32_t ACount)
    : std::out_of_range("List index out of bounds (" + std::to_string(AIndex) + "), count " +
                        std::to_string(ACount)),
      Index(AIndex),
      Count(ACount) {}
