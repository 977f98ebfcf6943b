#pragma once

class DistillerArgs;
struct OptionParams;

// The switches that decide how the engine encodes, filters and downsamples images, from
// the image options. Colour and grey JPEG settings are PostScript code (distiller
// parameters) for the code list.
void AddColorImageArgs(DistillerArgs& args, const OptionParams& options);
void AddGrayImageArgs(DistillerArgs& args, const OptionParams& options);
void AddMonoImageArgs(DistillerArgs& args, const OptionParams& options);
