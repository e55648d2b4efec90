// The API generation that the executable is built against.
#ifndef PLATFORM_INCLUDE_CEF_API_HASH_H_
#define PLATFORM_INCLUDE_CEF_API_HASH_H_

#define CEF_API_HASH_PLATFORM "770131916655f914b4659d82ef08993bf9cfdc22"

extern "C" {
// The hash the runtime was built with; the start-up functions compare it.
const char* cef_api_hash(int entry);
}

#endif  // PLATFORM_INCLUDE_CEF_API_HASH_H_
