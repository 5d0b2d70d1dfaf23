// The two fixed tables of the decoder registry, in their fixed order.

#include "jsondecoder.h"

const JsonDecoderMappings &orderApiJsonDecoderMappings()
{
    static const JsonDecoderMappings mappings(std::vector<JsonDecoderMappings::Entry>{});
    return mappings;
}

const JsonDecoderMappings &localApiJsonDecoderMappings()
{
    static const JsonDecoderMappings mappings(std::vector<JsonDecoderMappings::Entry>{});
    return mappings;
}
