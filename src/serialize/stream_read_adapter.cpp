/*
 * Refills the adapter once next_ reaches end_: LoadArea settles the old area through HandBack,
 * then exposes a new one or leaves a single character for the caller to peek or take.
 */
#include "serialize/stream_read_adapter.h"

namespace experimentation {
namespace ordwin {
namespace serialize {

void StreamReadAdapter::HandBack() {
    // After the end of input all three pointers are null, so consumed is 0 and the null buffer_ is
    // not touched.
    const std::size_t consumed = static_cast<std::size_t>(next_ - areaStart_);
    if (consumed != 0) {
        StreamBufferGetArea::Consume(*buffer_, consumed);
        taken_ += consumed;
    }
    areaStart_ = next_ = end_ = nullptr;
}

bool StreamReadAdapter::LoadArea(Traits::int_type& next) {
    // Must precede sgetc, which would otherwise return a character already taken.
    HandBack();
    if (buffer_ == nullptr) {
        next = Traits::eof();
        return false;
    }
    next = buffer_->sgetc();
    if (Traits::eq_int_type(next, Traits::eof())) {
        Exhausted();
        return false;
    }
    // sgetc may have refilled the buffer, so its pointers are fetched only now.
    areaStart_ = next_ = StreamBufferGetArea::Next(*buffer_);
    end_ = StreamBufferGetArea::End(*buffer_);
    if (next_ != end_) return true;
    areaStart_ = next_ = end_ = nullptr;
    return false;
}

StreamReadAdapter::Ch StreamReadAdapter::PeekBeyondArea() {
    Traits::int_type next;
    if (LoadArea(next)) return *next_;
    return Traits::eq_int_type(next, Traits::eof()) ? '\0' : Traits::to_char_type(next);
}

StreamReadAdapter::Ch StreamReadAdapter::TakeBeyondArea() {
    Traits::int_type next;
    if (LoadArea(next)) return *next_++;
    if (Traits::eq_int_type(next, Traits::eof())) return '\0';
    // This character lies outside any area, so HandBack cannot count it.
    buffer_->sbumpc();
    ++taken_;
    return Traits::to_char_type(next);
}

void StreamReadAdapter::Exhausted() {
    buffer_ = nullptr;
    stream_->setstate(std::ios_base::eofbit);
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
