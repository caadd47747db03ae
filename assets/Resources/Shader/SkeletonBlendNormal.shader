{"name": "SkeletonBlendNormal"}
