#pragma once

class DistillerArgs;
struct OptionParams;

// The switches that decide how the engine encodes, filters and downsamples images, from
// the image options. Colour and grey JPEG settings are PostScript code (distiller
// parameters) for the code list.
void AddColorImageArgs(DistillerArgs& args, const OptionParams& options);
void AddGrayImageArgs(DistillerArgs& args, const OptionParams& options);
// Stops JPEG pictures passing through unchanged when colour or grey images have a chosen
// filter or no compression; nothing with the automatic filter for both.
void AddJpegPassThroughArgs(DistillerArgs& args, const OptionParams& options);
void AddMonoImageArgs(DistillerArgs& args, const OptionParams& options);
