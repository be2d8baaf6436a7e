// The ES module entry point: the same objects as the CommonJS one (index.js).
//
//   import {Host, Sdk, Result} from 'experimentation';
import experimentation from './index.js';

export const {
  Host, Sdk, Result, ExperimentationError, FEATURE_PERSISTENCE, FEATURE_CONTENT_CACHING,
  FEATURE_ENFORCE_COUNT_LIMITS, FEATURE_SERVICE_ENDPOINTS, libraryVersion,
} = experimentation;
export default experimentation;
