#pragma once

#include "CAnimationTrack.h"
#include "Matrix4.h"
#include "Quaternion.h"
#include "Vector3D.h"

#include <string>
#include <vector>

class CAnimationClip;

// One bone of a scene's skeleton: a node of the model hierarchy that skinned vertices follow.
class CSceneBone
{
public:
    std::vector<CSceneBone*> children;    // pointers into the same scene's bones, in hierarchy order
    std::vector<CAnimationTrack> tracks;  // one per clip that animates the bone, named after the clip
    Matrix4 animatedLocal;                // translation * rotation * scale from the keys
    CAnimationClip* currentClip = nullptr;
    CAnimationTrack* currentTrack = nullptr;  // meaningful only while currentClip is set
    CAnimationClip* previousClip = nullptr;   // the clip being faded out
    CAnimationTrack* previousTrack = nullptr;
    float* blendWeight = nullptr;  // the owning scene's blendWeight
    std::string name;              // equals a node name of the model hierarchy
    Matrix4 finalMatrix;           // globalMatrix * offsetMatrix: uploaded for skinning
    Vector3D scale{1.0f, 1.0f, 1.0f};
    Vector3D position;
    Quaternion rotation;
    Matrix4 globalMatrix;  // parent's global matrix * local matrix
    Matrix4 bindLocal;     // the bone node's own transform in the hierarchy
    Matrix4 offsetMatrix;  // the inverse bind matrix of the mesh bone

    // The first track whose name equals the clip's, or null.
    CAnimationTrack* findTrack(const CAnimationClip& clip);
};
